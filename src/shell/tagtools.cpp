/*
 * Builds the tag palette and the completion as children of window, so the window's destruction
 * deletes them. Each has its commands bound into commands before attachTagTools returns both.
 */
#include "tagtools.h"

#include "completion.h"
#include "palette.h"

#include <QWidget>

namespace korvel {

TagTools attachTagTools(QWidget* window, const QString& programDir, const TagToolWidgets& widgets,
                        bool& eventListMode, CommandMap& commands) {
    TagPalette::Widgets paletteWidgets;
    paletteWidgets.TreeView = widgets.TreeView;
    paletteWidgets.TreeToolCap = widgets.TreeToolCap;
    paletteWidgets.List1 = widgets.List1;
    paletteWidgets.Text1 = widgets.Text1;
    // The window also becomes the parent of the palette's dialogs.
    paletteWidgets.dialogParent = window;
    auto* palette = new TagPalette(paletteWidgets, programDir, window);
    palette->load();
    bindPaletteCommands(commands, *palette);
    palette->show(TagPalette::General);

    auto* completion = new Completion({widgets.Text2, widgets.List2, widgets.Text1}, programDir,
                                      eventListMode, window);
    bindCompletionCommands(commands, *completion);
    return {palette, completion};
}

} // namespace korvel
