#include "uiframework/base_dlg.h"

#include <algorithm>

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>

#include "core/lang/lang_manager.h"
#include "uiframework/browser/popup_text.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

// Beside a window's title in its title bar: the window manager's icon, buttons and margins.
constexpr int kTitleBarRoom = 140;

// A panel placed in a window (the main panel, the top panel, a bar) is no dialog of its own: Escape there goes on
// to the window instead of closing the panel, which would leave an empty place in the window until the next start.
class CPanelEscapeFilter : public QObject
{
public:
    explicit CPanelEscapeFilter(QWidget* panel)
        : QObject(panel)
        , m_panel(panel)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_panel && event->type() == QEvent::KeyPress && !m_panel->isWindow() &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_panel;
};

} // namespace

CBaseDlg::CBaseDlg(int templateId, QWidget* parent)
    : CResizableDialog(parent)
    , m_templateId(templateId)
    , m_tip(std::make_unique<CPopupText>(CPopupText::kKindRichText))
{
    installEventFilter(new CPanelEscapeFilter(this));
}

CBaseDlg::~CBaseDlg()
{
    DestroyTarget();
}

bool CBaseDlg::OnInitDialog()
{
    m_dialogInitialised = true;
    CResizableDialog::OnInitDialog();
    // The grip shows again as soon as the derived dialog anchors a control: only such a dialog resizes sensibly.
    SetGripVisible(false);
    ApplyCommonLanguage();
    ApplyLanguage();
    return true;
}

QDialogButtonBox* CBaseDlg::AddOkCancelButtons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    // accept and reject are virtual: a dialog's own checks on OK run.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

void CBaseDlg::ApplyCommonLanguage()
{
    SetDlgItemText(GetLangManager(), this, kCancelId, QStringLiteral("IDCANCEL"));
}

void CBaseDlg::ShowTipAtCursor(const QString& text, int ms)
{
    m_tip->ShowAtCursor(text, ms);
}

QAction* CBaseDlg::TrackPopupMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return nullptr;
    OnInitMenuPopup(menu);
    return menu->exec(globalPos);
}

void CBaseDlg::OnInitMenuPopup(QMenu* menu)
{
    TranslateMenu(GetLangManager(), menu);
    // Pictures, key texts and item tips come after the texts, so that they follow the language.
    GetCoolMenuManager().ConvertPopupMenu(menu);
}

void CBaseDlg::showEvent(QShowEvent* event)
{
    if (!m_dialogInitialised)
        OnInitDialog();
    // The dialog was sized before its language texts and lists were filled in; a laid-out dialog grows once, when
    // its first show has laid the filled controls out, so that no label or item is cut off.
    if (!m_fittedToTexts && layout()) {
        m_fittedToTexts = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                QSize fitted = size().expandedTo(sizeHint());
                // A window is wide enough for its title too: a window manager cuts a longer one in the middle.
                if (isWindow()) {
                    QFont bold = font();
                    bold.setBold(true);
                    fitted.setWidth(std::max(fitted.width(),
                                             QFontMetrics(bold).horizontalAdvance(windowTitle()) + kTitleBarRoom));
                }
                if (fitted != size())
                    resize(fitted);
            },
            Qt::QueuedConnection);
    }
    CResizableDialog::showEvent(event);
}

void CBaseDlg::OnLanguageChanged()
{
    ApplyCommonLanguage();
    ApplyLanguage();
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (const win::HWND hwnd = HwndOf(child))
            win::SendMessage(hwnd, ui::UM_LANGUAGE_CHANGED, 0, 0);
    }
}

win::LRESULT CBaseDlg::WindowProc(const win::Message& msg)
{
    if (msg.message == ui::UM_LANGUAGE_CHANGED)
        OnLanguageChanged();
    return 0;
}
