#pragma once
// The editor's own browser: a borderless window with a painted frame, used for the help pages, the
// maker's and the sponsor's home pages, and as a free-standing browser.
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPoint>

class QLineEdit;
class QProgressBar;

namespace korvel {

class WebBrowser;

// A picture that acts as a button. When its command is not possible it shows dimmed and a press
// changes nothing.
class ImageButton : public QLabel {
    Q_OBJECT
public:
    ImageButton(const QPixmap& picture, const QString& tip, QWidget* parent);
    void setAvailable(bool available);
    bool isAvailable() const { return m_available; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPicture();

    QPixmap m_picture;
    bool m_available = true;
    bool m_pressed = false;
};

class WebBRW : public QDialog {
    Q_OBJECT
public:
    explicit WebBRW(QWidget* owner = nullptr);
    ~WebBRW() override;

    // What the status label shows when the browser has nothing to say.
    static QString idleStatus() { return QStringLiteral("Korvel Soft - Korvel HTML Editor"); }
    static constexpr int kStatusWidthLoading = 247;
    static constexpr int kStatusWidthIdle = 373;

    WebBrowser* WebBrowser1 = nullptr;
    ImageButton* Image1 = nullptr; // close
    ImageButton* Image2 = nullptr; // back
    ImageButton* Image3 = nullptr; // forward
    ImageButton* Image4 = nullptr; // stop
    ImageButton* Image5 = nullptr; // reload
    QLineEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // The status label's text before it was shortened to fit.
    QString statusText() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Text1_Change();
    void Text1_Enter();
    void WebBrowser1_StatusTextChange(const QString& text);
    void WebBrowser1_ProgressChange(int progress, int progressMax);
    void showAddress();
    void showStatus();
    void followCommands();

    QPixmap m_frame;
    QString m_status;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

// Points the browser at the address, then shows it modally.
void openBrowser(QWidget* owner, const QString& address);

} // namespace korvel
