#pragma once
// The Help menu, the tools-band help button, the banner pictures' links and the addresses they
// lead to.
#include <QString>
#include <functional>

namespace korvel {

class CommandMap;
class Form1;

// The maker's and the sponsor's addresses: every window that shows or opens one takes it from
// here.
namespace Endpoints {
inline constexpr char16_t makerHomePage[] = u"http://www.korvelsoft.co.kr";
inline constexpr char16_t sponsorHomePage[] = u"http://www.zentanet.co.kr";
inline constexpr char16_t makerMail[] = u"help@korvelsoft.co.kr";

inline QString maker() {
    return QString::fromUtf16(makerHomePage);
}
inline QString sponsor() {
    return QString::fromUtf16(sponsorHomePage);
}
inline QString mail() {
    return QString::fromUtf16(makerMail);
}
// "mailto:" and the maker's contact address.
inline QString mailto() {
    return QStringLiteral("mailto:") + mail();
}
} // namespace Endpoints

// Shows an address in the program's own browser window, modally. The browser window connects
// itself here; until it does, addresses go to the system's default browser.
inline std::function<void(const QString& url)> openInBrowser;
void browse(const QString& url);

namespace Help {
// The help pages in the program folder, as addresses.
QString helpPage(const Form1& form);  // help.htm
QString storyPage(const Form1& form); // bornstory.htm

void showHelp(Form1& form);  // H1, F1, and the tools band's help button D4
void showStory(Form1& form); // H2
void showMakerHomePage();    // H3 and the maker's banner picture
void showSponsorHomePage();  // the sponsor's banner picture
void writeMail();            // H4: a new message to the maker in the default mail program
void showAbout(Form1& form); // H5
} // namespace Help

// H1 to H5, D4, and the banner pictures "KorvelSoftBanner" and "ZentaBanner".
void bindHelpCommands(CommandMap& commands, Form1& form);

} // namespace korvel
