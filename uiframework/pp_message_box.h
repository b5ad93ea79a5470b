// The framework's own message box: the message-box style word, HTML texts, a header and an expandable "more"
// area, further button sets, a count-down that presses the default button (or keeps the buttons disabled until
// it ends), a "Do not show again" check box whose answer is remembered, and button texts the main window may
// translate (UM_GET_MSGBOX_BUTTON_TEXT, lParam: QString* to fill).
#pragma once

#include <map>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QDialog>

#include "platform/win/win_types.h"

class QCheckBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

// Style word: button set, icon, default button, and the extension bits.
constexpr win::UINT MB_OK = 0x0;
constexpr win::UINT MB_OKCANCEL = 0x1;
constexpr win::UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr win::UINT MB_YESNOCANCEL = 0x3;
constexpr win::UINT MB_YESNO = 0x4;
constexpr win::UINT MB_RETRYCANCEL = 0x5;
constexpr win::UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr win::UINT MB_CONTINUEABORT = 0x7;
constexpr win::UINT MB_SKIPSKIPALLCANCEL = 0x8;
constexpr win::UINT MB_IGNOREIGNOREALLCANCEL = 0x9;
constexpr win::UINT MB_ICONHAND = 0x10;
constexpr win::UINT MB_ICONERROR = MB_ICONHAND;
constexpr win::UINT MB_ICONQUESTION = 0x20;
constexpr win::UINT MB_ICONEXCLAMATION = 0x30;
constexpr win::UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr win::UINT MB_ICONASTERISK = 0x40;
constexpr win::UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr win::UINT MB_USERICON = 0x80;
constexpr win::UINT MB_DEFBUTTON1 = 0x000;
constexpr win::UINT MB_DEFBUTTON2 = 0x100;
constexpr win::UINT MB_DEFBUTTON3 = 0x200;
constexpr win::UINT MB_DEFBUTTON4 = 0x300;
constexpr win::UINT MB_HELP = 0x4000;
constexpr win::UINT MB_SETFOREGROUND = 0x10000;
constexpr win::UINT MB_TOPMOST = 0x40000;
constexpr win::UINT MB_RIGHT = 0x80000;
constexpr win::UINT MB_CHECKBOX = 0x1000000;
constexpr win::UINT MB_CHECKBOXCHECKED = 0x2000000;
constexpr win::UINT MB_CHECKBOXUNDERBUTTONS = 0x4000000;
constexpr win::UINT MB_YESTOALL = 0x8000000;
constexpr win::UINT MB_NOTOALL = 0x10000000;
constexpr win::UINT MB_NORESOURCE = 0x20000000;
constexpr win::UINT MB_NOSOUND = 0x40000000;

// Button identifiers (the result) and text identifiers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;
constexpr int IDSKIP = 14;
constexpr int IDSKIPALL = 15;
constexpr int IDIGNOREALL = 16;
constexpr int IDYESTOALL = 19;
constexpr int IDNOTOALL = 20;
constexpr int IDREPORT = 21;
constexpr int IDCUSTOM1 = 23;
constexpr int IDMOREEXPANDED = 30;
constexpr int IDMORE = 31;
constexpr int IDCHECKBOXTEXT = 0x1000000;
constexpr int IDTITLECOUNTDOWN = int(0x80000000u);

struct PPMessageBoxSeparator
{
    int style = 0;     // 0 none, 1 etched, 2 black, 3 white
    int alignment = 0; // of its text: 0 left, 1 right, 2 centred
    QString text;
};

struct PPMessageBoxBackground
{
    int effect = -1; // -1: plain button face; otherwise a vertical fill from start over middle to end
    QColor start;
    QColor middle;
    QColor end;
};

struct PPMessageBoxParams
{
    QWidget* owner = nullptr;
    QString caption;
    QString answerValueName;
    QString companyKey;
    int answerValueNumber = 0;
    win::UINT reportMessage = 0;
    int captionType = 1;
    PPMessageBoxBackground messageBackground;
    int headerHeight = 0;
    QString headerText;
    PPMessageBoxSeparator headerSeparator;
    PPMessageBoxBackground headerBackground;
    QString messageText;
    int buttonAlignment = 2;
    win::UINT style = MB_ICONEXCLAMATION;
    PPMessageBoxSeparator controlSeparator;
    PPMessageBoxBackground controlBackground;
    QString moreText;
    PPMessageBoxSeparator moreSeparator;
    PPMessageBoxBackground moreBackground;
    int autoCloseSeconds = 0;
    int disableSeconds = 0;
    bool disableAll = false;
    int helpContext = 0;
    QIcon userIcon;
    QString customButtons;
    QString checkBoxText;
    std::map<int, QString> buttonTextMap;
};

// The box of one call. Its logic is in plain members, so it can be driven without clicking.
class CPPMessageBoxTemplate : public QDialog
{
    Q_OBJECT
public:
    explicit CPPMessageBoxTemplate(const PPMessageBoxParams& params, QWidget* parent = nullptr);
    ~CPPMessageBoxTemplate() override;

    // The button text of an id: the caller's map, else the main window's answer or the built-in text.
    QString GetButtonText(int id, const QString& callerDefault) const;

    // One second of the count-down.
    void OnTimerTick();
    // A command as from a button; answers whether the box closed.
    bool OnCommand(int id);

    int Result() const { return m_result; }
    QPushButton* Button(int id) const;
    std::vector<int> ButtonIds() const;
    int DefaultButtonId() const;
    QCheckBox* CheckBox() const { return m_checkBox; }
    bool IsCancellable() const { return m_cancellable; }
    bool IsCloseEnabled() const;
    bool IsExpanded() const { return m_expanded; }
    int RemainingSeconds() const { return m_seconds; }
    QString MessageHtml() const { return m_messageHtml; }

    static int CaptionTypeOfStyle(win::UINT style);
    // Links in a box's texts are opened only when they are web addresses.
    static bool IsOpenableLink(const QString& link);
    static QString BuiltInButtonText(int id);

    // The registry key and value name of a remembered answer; empty key when the box remembers nothing.
    static QString AnswerKey(const PPMessageBoxParams& params);
    static QString AnswerValueName(const PPMessageBoxParams& params);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls();
    void AddButton(int id, const QString& text);
    void SetCountdownText();
    void UpdateCloseHint();
    void OpenLink(const QString& link);

    PPMessageBoxParams m_params;
    QString m_caption;
    QString m_messageHtml;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
    QCheckBox* m_checkBox = nullptr;
    QLabel* m_checkLabel = nullptr;
    QWidget* m_moreArea = nullptr;
    QTimer m_timer;
    int m_defaultIndex = 0;
    QString m_defaultPlainText;
    QString m_titleFormat;
    QString m_moreCollapsedText;
    QString m_moreExpandedText;
    int m_seconds = 0;
    bool m_cancellable = false;
    bool m_expanded = false;
    int m_result = IDCANCEL;
    int m_headerHeight = 0;
    int m_messageHeight = 0;
};

// The main window's text for a box's button (IDYES, IDNO, IDCANCEL...) in the chosen language; empty when there
// is no main window or it leaves the button's own text.
QString MainWindowButtonText(int id);
// The standard buttons of a plain box take the main window's texts, as the framework's own boxes do.
void TranslateMessageBoxButtons(QMessageBox& box);

// A plain text (a station name, a stream title, a system message) as the box's HTML: markup shown as it stands,
// line breaks kept.
QString PlainTextToBoxHtml(const QString& text);

int ShowPPMessageBox(QWidget* owner, const QString& text, const QString& caption = {}, win::UINT style = MB_OK,
                     const PPMessageBoxParams* params = nullptr);
int ShowPPMessageBoxIndirect(const PPMessageBoxParams& params);

void SetMessageBoxDefaultCaption(int captionType, const QString& text);
QString GetMessageBoxDefaultCaption(int captionType);
