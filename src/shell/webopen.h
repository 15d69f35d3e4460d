#pragma once
// Reading a web page into the document: the page at an address replaces the source window's
// selection, and the document's colours are brought up to date.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel {

class Form1;
class Transfer;

class WebOpen : public QDialog {
    Q_OBJECT
public:
    explicit WebOpen(Form1& form);
    ~WebOpen() override;

    static QString titleText() { return QStringLiteral("웹 페이지 읽어오기"); }
    static QString idleText() { return QStringLiteral("아무 작업도 하지 않음"); }
    static QString busyText() { return QStringLiteral("지금은 작업중..."); }
    static QString failureText() {
        return QStringLiteral("웹 페이지와 연결되지 않았습니다. 읽어올수 없는 조건입니다.");
    }
    // A page over the transfer's limit: the connection worked, so saying it did not would mislead.
    static QString tooLargeText(qint64 maxBytes) {
        return QStringLiteral("웹 페이지가 너무 커서 읽어오지 않았습니다. %1 MB까지 읽어올 수 "
                              "있습니다.")
            .arg(QString::number(double(maxBytes) / (1024 * 1024), 'g', 3));
    }

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label2 = nullptr;
    Transfer* Inet1 = nullptr;

    // A fetch ended (with the page or with the failure message): the colour conversion is due
    // once the window has closed.
    bool fetchEnded() const { return m_fetchEnded; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command1_Click();
    void Text1_Change();
    void Inet1_Finished();
    void setStatus(const QString& text, const QColor& colour);

    Form1& m_form;
    bool m_fetchEnded = false;
    bool m_closed = false;
};

// File > read a web page: shows the window modally, then the colour conversion.
void importWebPage(Form1& form);

} // namespace korvel
