#pragma once
// The About box "Korvel HTML Editor...": version, a line about the program, and links to the
// maker's home page, the maker's mail address and the sponsor's home page.
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

namespace korvel {

class KHEInfo : public QDialog {
    Q_OBJECT
public:
    explicit KHEInfo(QWidget* owner = nullptr);
    ~KHEInfo() override;

    // Shows the box modally, centred on the owner. A home-page link closes the box first and then
    // shows the page in the program's browser.
    static void showFor(QWidget* owner);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    std::array<QLabel*, 3> Label3{}; // Label3_0 .. Label3_2
    QLabel* Label4;                  // the maker's home page
    QLabel* Label5;                  // the maker's mail address
    QLabel* Label6;                  // the sponsor's home page
    QPushButton* Command1;

    // The address a link asked for on its way out; empty when the box was simply closed.
    QString pendingPage() const { return m_pendingPage; }

private:
    QLabel* makeLink(const char* name, const QString& address, const QString& tooltip, int top);
    void leaveFor(const QString& page);

    QString m_pendingPage;
};

} // namespace korvel
