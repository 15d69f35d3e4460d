/*
 * Holds the main window's menu bar, the source window's pop-up menu and the toolbars as constant
 * tables of Row and Button records, handed out as spans by menuBar, popupMenu and toolbars. Each
 * record fills its fields in declaration order, so fields left out at the end stay null or empty.
 * Every name is the command name that CommandActions::follow ties the item to. The toolbar tables
 * reuse menu row names, so a button and its menu item follow one command. A submenu is another
 * table, reached through a row's submenu span.
 */
#include "menutables.h"

namespace korvel::menus {

namespace {

// An all-default Row: its null name makes buildMenu add a separator.
constexpr Row sep{};

// For example {"F5", caption, nullptr, "web-page"} has a picture but no shortcut, and {"F2",
// caption} has neither.
constexpr Row fileRows[] = {
    {"F1", u"새로운 창 만들기(&N)", "Ctrl+N", "new-window"},
    {"F2", u"새글로 작업하기(&D)"},
    {"F3", u"사용자 정의 HTML 문서(&U)"},
    sep,
    {"F4", u"불러오기(&O)", "Ctrl+O", "open"},
    {"F5", u"웹 페이지 읽어오기(&W)", nullptr, "web-page"},
    sep,
    {"F6", u"저장하기(&S)", "Ctrl+S", "save"},
    {"F7", u"다른 이름으로 저장(&A)"},
    {"F8", u"선택 영역 저장(&B)"},
    sep,
    {"F9", u"프린터 설정(&T)"},
    {"F10", u"인쇄(&P)", "Ctrl+P", "print"},
    sep,
    {"F11", u"종료(&X)"},
};

// Only E5, E6, E7 and E8 carry keys here; the other edit rows show none.
constexpr Row editRows[] = {
    {"E1", u"실행 취소(&U)", nullptr, "undo"},
    sep,
    {"E2", u"잘라내기(&T)", nullptr, "cut"},
    {"E3", u"복사하기(&C)", nullptr, "copy"},
    {"E4", u"붙여넣기(&P)", nullptr, "paste"},
    {"E5", u"지우기(&D)", "Del", "delete"},
    sep,
    {"E6", u"전체 선택하기(&A)", "Ctrl+A"},
    sep,
    {"E7", u"글자 찾기(&F)", "Ctrl+F", "find"},
    {"E8", u"글자 바꾸기(&H)", "Ctrl+H", "replace"},
    sep,
    {"E9", u"파일 끼워넣기(&I)"},
};

// These names are the ones the palette code binds and ticks as V1 to V3, one per tag palette.
constexpr Row viewRows[] = {
    {"V1", u"일반 태그(&S)"},
    {"V2", u"자바 스크립트(&J)"},
    {"V3", u"다이나믹 HTML(&D)"},
};

// Opened from Insert row I5 and by toolbar button C1; each name extends its parent's name, as in
// I5I3.
constexpr Row formItemRows[] = {
    {"I5I1", u"한 줄 글상자   -   &Text Box", nullptr, "textbox"},
    {"I5I2", u"여러줄 글상자   -   Text &Area", nullptr, "textarea"},
    {"I5I3", u"체크 박스   -   &Check Box", nullptr, "checkbox"},
    {"I5I4", u"라디오 버튼   -   &Radio Button", nullptr, "radio"},
    {"I5I5", u"버튼   -   &Button", nullptr, "button"},
    {"I5I6", u"그림   -   &Image", nullptr, "image"},
    {"I5I7", u"펼침 목록 상자   -   Combo Bo&x", nullptr, "combo"},
};

// Opened from Insert row I10 and by toolbar button C6.
constexpr Row headingRows[] = {
    {"I10I1", u"머리글 크기 &1", nullptr, "h1"}, {"I10I2", u"머리글 크기 &2", nullptr, "h2"},
    {"I10I3", u"머리글 크기 &3", nullptr, "h3"}, {"I10I4", u"머리글 크기 &4", nullptr, "h4"},
    {"I10I5", u"머리글 크기 &5", nullptr, "h5"}, {"I10I6", u"머리글 크기 &6", nullptr, "h6"},
};

// Rows appear in table order, not name order: I15 sits between I7 and I8.
constexpr Row insertRows[] = {
    {"I1", u"수평선(&H)", nullptr, "hr"},
    {"I2", u"리스트 아이템(&S)", nullptr, "li"},
    {"I3", u"디렉토리 리스트(&D)", nullptr, "dir"},
    {"I4", u"주석 <!-- -->(&C)", nullptr, "comment"},
    sep,
    {"I5", u"폼 아이템(&F)", nullptr, "form", formItemRows},
    sep,
    {"I6", u"배경 소리(&B)", nullptr, "sound"},
    {"I7", u"그림 삽입하기(&I)", nullptr, "picture"},
    {"I15", u"움직이는 글자(&Q)", nullptr, "marquee"},
    {"I8", u"하이퍼링크 만들기(&L)", "F9", "link"},
    sep,
    {"I9", u"표 만들기(&T)", "Ctrl+T", "table"},
    sep,
    {"I10", u"머리글 크기(&S)", nullptr, "heading", headingRows},
    {"I11", u"글머리(&H)"},
    {"I12", u"제목(&E)"},
    {"I13", u"메타 디스크립션(&M)", nullptr, "meta-description"},
    {"I14", u"메타 키워드(&K)", nullptr, "meta-keywords"},
};

// Several rows share the picture "font-attributes" but keep distinct names, so each one runs, and
// is enabled by, its own command.
constexpr Row fontRows[] = {
    {"OO1", u"글자 만들기(&F)", nullptr, "font-maker"},
    sep,
    {"OO2", u"글자 크기(&S)", nullptr, "font-attributes"},
    {"OO3", u"글자 색깔(&C)", nullptr, "font-attributes"},
    {"OO4", u"글자 모양(&A)", nullptr, "font-attributes"},
    sep,
    {"OO5", u"글자 크기+색깔+모양(&1)", nullptr, "font-attributes"},
    {"OO6", u"글자 크기+모양(&2)", nullptr, "font-attributes"},
    {"OO7", u"글자 크기+색깔(&3)", nullptr, "font-attributes"},
    {"OO8", u"글자 색깔+모양(&4)", nullptr, "font-attributes"},
    sep,
    {"OO9", u"큰 글자(&B)", nullptr, "big"},
    {"OO10", u"작은 글자(&M)", nullptr, "small"},
};

// O4 opens fontRows; toolbar button B4 pops up that same submenu by its name.
constexpr Row formatRows[] = {
    {"O1", u"단락<&P>", "Ctrl+E", "paragraph"},
    {"O2", u"줄 바꾸기<&BR>", "Ctrl+R", "line-break"},
    {"O3", u"공백(&;)", nullptr, "space"},
    sep,
    {"O4", u"글자...(&F)", nullptr, "font", fontRows},
    sep,
    {"O5", u"두껍게(&B)", "Ctrl+B", "bold"},
    {"O6", u"기울임(&I)", "Ctrl+I", "italic"},
    {"O7", u"밑 줄(&U)", "Ctrl+U", "underline"},
    {"O8", u"가운데 줄(&S)", nullptr, "strike"},
    sep,
    {"O9", u"왼쪽 정렬(&L)", nullptr, "align-left"},
    {"O10", u"가운데 정렬(&C)", nullptr, "align-center"},
    {"O11", u"오른쪽 정렬(&R)", nullptr, "align-right"},
    sep,
    {"O12", u"서브 스크립트"},
    {"O13", u"슈퍼 스크립트"},
    {"O14", u"자유 영역(&A)"},
};

// The four rows share caption and picture, so only their names tell them apart; buildMenu records
// each one under its own name.
constexpr Row programRows[] = {
    {"T9T1", u"아직 설정되지 않음", nullptr, "external"},
    {"T9T2", u"아직 설정되지 않음", nullptr, "external"},
    {"T9T3", u"아직 설정되지 않음", nullptr, "external"},
    {"T9T4", u"아직 설정되지 않음", nullptr, "external"},
};

// The keys run Shift+F1 to Shift+F6 in row order.
constexpr Row boilerplateRows[] = {
    {"T5T1", u"1번 상용구", "Shift+F1", "boilerplate"},
    {"T5T2", u"2번 상용구", "Shift+F2", "boilerplate"},
    {"T5T3", u"3번 상용구", "Shift+F3", "boilerplate"},
    {"T5T4", u"4번 상용구", "Shift+F4", "boilerplate"},
    {"T5T5", u"5번 상용구", "Shift+F5", "boilerplate"},
    {"T5T6", u"6번 상용구", "Shift+F6", "boilerplate"},
};

// T9 and T5 open the program and boilerplate submenus, and buttons A11 and A12 pop up the same
// two.
constexpr Row toolRows[] = {
    {"T1", u"미리보기(&P)", "F3", "preview"},
    {"T2", u"기본 웹 브라우저로...(&I)", nullptr, "browser"},
    {"T3", u"다이나믹 HTML 디자이너(&D)", "F6", "designer"},
    {"T11", u"코르벨 전용 웹 브라우저(&W)", nullptr, "korvel-browser"},
    sep,
    {"T4", u"칼라 태그를 적용(&C)", "F5"},
    // The key is part of the caption: the source window handles it itself.
    {"T10", u"태그 자동 완성(&G)               Ctrl+Space"},
    sep,
    {"T9", u"외부 프로그램(&O)", nullptr, "external", programRows},
    {"T5", u"상용구(&M)", nullptr, "boilerplate", boilerplateRows},
    {"T6", u"특수 문자(&S)", "F4", "special-characters"},
    {"T7", u"날짜 및 시간(&T)"},
    sep,
    {"T8", u"환경 설정(&E)", nullptr, "settings"},
};

// H1 carries F1, the only key in this menu; H1 and H2 share the picture "help".
constexpr Row helpRows[] = {
    {"H1", u"Korvel HTML Editor 도움말(&H)", "F1", "help"},
    {"H2", u"본 프로그램을 개발하면서...(&P)", nullptr, "help"},
    sep,
    {"H3", u"코르벨 소프트 홈페이지(&S)"},
    {"H4", u"메일 보내기(&M)"},
    sep,
    {"H5", u"Korvel HTML Editor 란...(&I)"},
};

// This order is the menu bar's order from left to right.
constexpr Menu menus[] = {
    {"File", u"파일(&F)", fileRows},     {"Edit", u"편집(&E)", editRows},
    {"View", u"보기(&V)", viewRows},     {"Insert", u"삽입(&I)", insertRows},
    {"Format", u"형식(&O)", formatRows}, {"Tool", u"도구(&T)", toolRows},
    {"Help", u"도움말(&H)", helpRows},
};

// The pop-up's keys are shown beside its items only: the source window and the menus own them.
constexpr Row popupRows[] = {
    {"p1", u"잘라내기(&T)", nullptr, "cut"},
    {"p2", u"복사하기(&C)", nullptr, "copy"},
    {"p3", u"붙여넣기(&P)", nullptr, "paste"},
    {"p4", u"지우기(&D)", "Del", "delete"},
    sep,
    {"p5", u"전체 선택하기", "Ctrl+A"},
    sep,
    {"p6", u"글자 찾기(&F)", "Ctrl+F", "find"},
    {"p7", u"글자 바꾸기(&H)", "Ctrl+H", "replace"},
    sep,
    {"p8", u"특수 문자(&S)", "F4", "special-characters"},
    {"p9", u"현재 내용 칼라 태그로(&G)", "F5"},
};

// Its rows p1 to p9 have names of their own, so its items follow commands apart from the Edit
// menu's even where the captions match.
constexpr Menu popup{"popmmm", u"팝업", popupRows};

// An all-default Button: its null key makes buildToolbar add a separator.
constexpr Button gap{};

// Fields run key, tooltip, picture, command, popup. A plain button's command is a menu row's name:
// A2 runs "F4", as the File menu's open item does, so both are enabled together. A pop-up button
// leaves command null and names a submenu, as A11 does with "T9".
constexpr Button toolbar1[] = {
    {"A1", u"새로운 창 만들기", "new-window", "F1"},
    {"A2", u"불러오기", "open", "F4"},
    {"A3", u"웹 페이지 읽어오기", "web-page", "F5"},
    // Save when the document has a path, else Save as.
    {"A4", u"저장하기", "save", "A4"},
    gap,
    {"A5", u"잘라내기", "cut", "E2"},
    {"A6", u"복사하기", "copy", "E3"},
    {"A7", u"붙여넣기", "paste", "E4"},
    {"A8", u"지우기", "delete", "E5"},
    gap,
    {"A9", u"글자 찾기", "find", "E7"},
    {"A10", u"글자 바꾸기", "replace", "E8"},
    gap,
    {"A11", u"외부 프로그램 실행", "external", nullptr, "T9"},
    {"A12", u"상용구...", "boilerplate", nullptr, "T5"},
    {"A13", u"특수 문자", "special-characters", "T6"},
    gap,
    {"A14", u"인쇄", "print", "F10"},
};

// B1 to B11 follow Format rows O1 to O11 and B12 to B15 follow Insert rows I1 to I4; B4 pops up O4
// instead.
constexpr Button toolbar2[] = {
    {"B1", u"단락<P>", "paragraph", "O1"},
    {"B2", u"줄 바꾸기<BR>", "line-break", "O2"},
    {"B3", u"공백", "space", "O3"},
    gap,
    {"B4", u"글자...", "font", nullptr, "O4"},
    gap,
    {"B5", u"두껍게", "bold", "O5"},
    {"B6", u"기울임", "italic", "O6"},
    {"B7", u"밑 줄", "underline", "O7"},
    {"B8", u"가운데 줄", "strike", "O8"},
    gap,
    {"B9", u"왼쪽 정렬", "align-left", "O9"},
    {"B10", u"가운데 정렬", "align-center", "O10"},
    {"B11", u"오른쪽 정렬", "align-right", "O11"},
    gap,
    {"B12", u"수평선", "hr", "I1"},
    {"B13", u"리스트 아이템", "li", "I2"},
    {"B14", u"디렉토리 리스트", "dir", "I3"},
    {"B15", u"주석 <!-- -->", "comment", "I4"},
};

// C1 and C6 pop up the submenus of I5 and I10. C7 comes before C4, as I15 comes before I8 in
// insertRows.
constexpr Button toolbar3[] = {
    {"C1", u"폼 아이템", "form", nullptr, "I5"},
    gap,
    {"C2", u"배경 소리", "sound", "I6"},
    {"C3", u"그림 삽입하기", "picture", "I7"},
    {"C7", u"움직이는 글자 만들기", "marquee", "I15"},
    {"C4", u"하이퍼링크 만들기", "link", "I8"},
    gap,
    {"C5", u"표 만들기", "table", "I9"},
    gap,
    {"C6", u"머리글 크기", "heading", nullptr, "I10"},
};

// Each button follows a Tool row, except D4, which follows H1.
constexpr Button toolbar4[] = {
    {"D1", u"미리보기", "preview", "T1"},
    {"D2", u"기본 웹 브라우저로...", "browser", "T2"},
    {"D3", u"다이나믹 HTML 디자이너", "designer", "T3"},
    {"D5", u"코르벨 전용 웹 브라우저", "korvel-browser", "T11"},
    // The help page, as the Help menu's first item opens it.
    {"D4", u"도움말", "help", "H1"},
};

// The switch buttons run under names of their own: the shown palette's button is disabled while
// its View item is ticked.
constexpr Button treeTool[] = {
    {"TreeTool_1", u"일반 태그", "palette-tags", "TreeTool_1"},
    {"TreeTool_2", u"자바 스크립트", "palette-script", "TreeTool_2"},
    {"TreeTool_3", u"다이나믹 HTML", "palette-dhtml", "TreeTool_3"},
};

// toolbars hands the bars out in this order: the four main bars, then the palette switch.
constexpr Toolbar bars[] = {
    {"Toolbar1", toolbar1}, {"Toolbar2", toolbar2}, {"Toolbar3", toolbar3},
    {"Toolbar4", toolbar4}, {"TreeTool", treeTool},
};

} // namespace

// The arrays are constants at namespace scope with static storage, so the span stays valid while
// the program runs.
std::span<const Menu> menuBar() {
    return menus;
}

// A reference to that same static object; nothing is copied.
const Menu& popupMenu() {
    return popup;
}

// Valid for as long as menuBar's span.
std::span<const Toolbar> toolbars() {
    return bars;
}

} // namespace korvel::menus
