// The two lists of installed fonts as the user meets them: the main window's font list Combo1
// and the font dialog's face list, both in the real main window.
#include "insertion/fontdialog.h"
#include "platform/commandmap.h"
#include "platform/fonts.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "shell/mainwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace korvel;

namespace {

// The starting source text. "<p>" is three characters long, so a selection from offset 3 of length
// 5 covers exactly "Hello".
const QString kSource = QStringLiteral("<p>Hello</p>");

// Collects item texts in model order and keeps repeats, so the caller can count duplicates.
QStringList itemsOf(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

QStringList itemsOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Every name once and none with the foundry Qt appends ("C059 [urw]"); every family of the
// font database is among them.
void checkFamilyNames(const QStringList& names) {
    // An empty list fails at once. Otherwise the set's size is compared with the list's size to
    // catch repeats: ["Serif", "Serif"] gives 1 against 2.
    QVERIFY(!names.isEmpty());
    const QSet<QString> once(names.cbegin(), names.cend());
    QCOMPARE(once.size(), names.size());
    // The pattern matches only a bracketed group at the very end with no ']' inside it. So "C059
    // [urw]" matches and "Odd [x] Name" does not. Being static, it is compiled once per run.
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    for (const QString& name : names)
        QVERIFY2(!foundry.match(name).hasMatch(), qPrintable(name));
    // Each database family is taken by value so its foundry can be stripped in place. For example,
    // "C059 [urw]" becomes "C059", and that name must then be in the list.
    for (QString family : QFontDatabase::families()) {
        family.remove(foundry);
        QVERIFY2(once.contains(family), qPrintable(family));
    }
}

} // namespace

class TestFontLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typingIntoTheFontListInsertsNothing_data();
    void typingIntoTheFontListInsertsNothing();
    void choosingFromTheFontListInserts_data();
    void choosingFromTheFontListInserts();
    void fontListOffersFamilyNamesOnce();
    void fontListDropDownShowsNamesWhole();
    void fontDialogOffersFamilyNamesOnce();
    void familyNameOfAListedName_data();
    void familyNameOfAListedName();

private:
    // "Hello" selected in the source window; the font list has the keyboard focus.
    void selectHelloThenFocus(QWidget* widget);
    // A family of the list whose name is longer than `length` and which is not the list's current
    // item, preferring one the database lists with its foundries.
    QString someFamily(int length = 3) const;

    // The directory is created before the window because Form1 is given its path. The scripted
    // backend answers modal dialogs through onModal, which only fontDialogOffersFamilyNamesOnce
    // sets.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    std::unique_ptr<Form1> m_form;
};

void TestFontLists::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    m_form = std::make_unique<Form1>(m_dir->path());
    m_form->endProgram = [] {};
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestFontLists::cleanup() {
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestFontLists::selectHelloThenFocus(QWidget* widget) {
    // Offsets 3 and 5 select "Hello" inside kSource. The focus check also accepts a descendant,
    // because an editable combo box can pass its focus to its line edit. QTRY_VERIFY keeps polling
    // until focus arrives.
    m_form->Text1->SetText(kSource);
    m_form->Text1->SetSelStart(3);
    m_form->Text1->SetSelLength(5);
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget()));
}

// Dropping the current item makes sure a pick is a real change. The first pass cuts a
// foundry-suffixed family at its last " [", so "C059 [urw]" gives "C059". That name is kept if it
// is longer than length (4 > 3) and listed. The second pass takes any listed name that is long
// enough. An empty result means nothing qualified.
QString TestFontLists::someFamily(int length) const {
    QStringList listed = itemsOf(m_form->Combo1);
    listed.removeAll(m_form->Combo1->itemText(m_form->Combo1->currentIndex()));
    for (const QString& family : QFontDatabase::families())
        if (family.endsWith(u']')) {
            const QString plain = family.left(family.lastIndexOf(QStringLiteral(" [")));
            if (plain.size() > length && listed.contains(plain)) return plain;
        }
    for (const QString& family : listed)
        if (family.size() > length) return family;
    return {};
}

void TestFontLists::typingIntoTheFontListInsertsNothing_data() {
    QTest::addColumn<int>("typed"); // letters of the name typed; the rest is completed
    QTest::addColumn<int>("key");
    // With 2, only two letters are typed and completion must fill in the rest. With -1, the whole
    // name is typed. Return and keypad Enter are separate keys, so both are covered.
    QTest::newRow("completed name, Return") << 2 << int(Qt::Key_Return);
    QTest::newRow("whole name, Return") << -1 << int(Qt::Key_Return);
    QTest::newRow("whole name, keypad Enter") << -1 << int(Qt::Key_Enter);
}

void TestFontLists::typingIntoTheFontListInsertsNothing() {
    QFETCH(int, typed);
    QFETCH(int, key);
    QComboBox* list = m_form->Combo1;
    const QString family = someFamily();
    QVERIFY(!family.isEmpty());
    selectHelloThenFocus(list);
    // Keys go where the application sends them: to the widget with the focus.
    QWidget* keys = QApplication::focusWidget();
    // Selecting everything first makes the typed letters replace the current text instead of being
    // appended to it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(keys, typed < 0 ? family : family.left(typed));
    if (typed >= 0) QCOMPARE(list->currentText(), family); // completion filled it in
    QTest::keyClick(keys, Qt::Key(key));
    // Neither key may touch the source. The text stays kSource and "Hello" stays selected, so a
    // typed name commits nothing.
    QCOMPARE(m_form->Text1->Text(), kSource);
    QCOMPARE(m_form->Text1->SelText(), QStringLiteral("Hello"));
}

void TestFontLists::choosingFromTheFontListInserts_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("inserted");
    QTest::newRow("Return on an entry") << "return" << true;
    QTest::newRow("click on an entry") << "click" << true;
    QTest::newRow("Escape, then the focus leaves") << "escape" << false;
}

void TestFontLists::choosingFromTheFontListInserts() {
    QFETCH(QString, how);
    QFETCH(bool, inserted);
    QComboBox* list = m_form->Combo1;
    const QString family = someFamily();
    selectHelloThenFocus(list);
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    // The entry's row comes from findText. Making it current and scrolling to it puts its
    // rectangle inside the viewport, which is where the click branch aims.
    const QModelIndex entry = list->model()->index(list->findText(family), 0);
    view->setCurrentIndex(entry);
    view->scrollTo(entry);
    if (how == u"return") {
        QTest::keyClick(view, Qt::Key_Return);
    } else if (how == u"click") {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    } else {
        // The popup must be closed before focus moves to the source, so the focus change happens
        // with no choice pending.
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
        m_form->Text1->SetFocus();
    }
    QTRY_VERIFY(!view->isVisible());
    // A choice replaces the selected "Hello": family "C059" gives "<p>C059</p>". After Escape the
    // source is unchanged. In every row the focus must end in the source box.
    QCOMPARE(m_form->Text1->Text(), inserted ? QStringLiteral("<p>%1</p>").arg(family) : kSource);
    QTRY_VERIFY(m_form->Text1->hasFocus());
}

void TestFontLists::fontListOffersFamilyNamesOnce() {
    checkFamilyNames(itemsOf(m_form->Combo1));
}

void TestFontLists::fontListDropDownShowsNamesWhole() {
    QComboBox* list = m_form->Combo1;
    list->showPopup();
    QAbstractItemView* view = list->view();
    QTRY_VERIFY(view->isVisible());
    // The widest name is measured in the view's own font, and the viewport must be at least that
    // wide. The failure message prints the viewport width, then the widest advance.
    int widest = 0;
    for (const QString& name : itemsOf(list))
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(name));
    QVERIFY2(view->viewport()->width() >= widest,
             qPrintable(QStringLiteral("%1 < %2").arg(view->viewport()->width()).arg(widest)));
    list->hidePopup();
}

void TestFontLists::fontDialogOffersFamilyNamesOnce() {
    const QString family = someFamily();
    // The source is emptied, so the expected text is just the empty font element, such as <font
    // face="C059"></font>.
    m_form->Text1->SetText(QString());
    // The callback drives the font dialog without a user. Any other dialog is rejected. The
    // dialog's face list gets the same checks as the main list, and the chosen family must be
    // found exactly once. A click plus OK then accepts it.
    m_dialogs->onModal = [&](QDialog* dialog) {
        auto* d = qobject_cast<FontMaker*>(dialog);
        if (!d) return int(QDialog::Rejected);
        checkFamilyNames(itemsOf(d->List1));
        const QList<QListWidgetItem*> found = d->List1->findItems(family, Qt::MatchExactly);
        if (found.size() != 1) return int(QDialog::Rejected);
        d->List1->setCurrentItem(found[0]);
        emit d->List1->itemClicked(found[0]);
        d->okButton()->click();
        return d->result();
    };
    QVERIFY(m_form->commands().run(QStringLiteral("OO1")));
    // The callback captures locals by reference, so it is cleared before the slot returns.
    m_dialogs->onModal = nullptr;
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<font face=\"%1\"></font>").arg(family));
}

void TestFontLists::familyNameOfAListedName_data() {
    // A trailing bracketed group is expected to go together with the space before it. Brackets in
    // the middle of a name stay, and text after a NUL character is dropped.
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("family");
    QTest::newRow("foundry") << "C059 [urw]"
                             << "C059";
    QTest::newRow("foundry with a space") << "D050000L [URW ]"
                                          << "D050000L";
    QTest::newRow("plain") << "Noto Sans CJK KR"
                           << "Noto Sans CJK KR";
    QTest::newRow("brackets inside a name") << "Odd [x] Name"
                                            << "Odd [x] Name";
    QTest::newRow("cut at a NUL") << QStringLiteral("Face") + QChar(0) + QStringLiteral("junk")
                                  << "Face";
}

void TestFontLists::familyNameOfAListedName() {
    QFETCH(QString, listed);
    QFETCH(QString, family);
    QCOMPARE(familyName(listed), family);
}

QTEST_MAIN(TestFontLists)
#include "tst_fontlists.moc"
