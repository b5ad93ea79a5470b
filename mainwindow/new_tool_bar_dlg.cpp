/*
 * Asks for a tool bar name: the constructor sets English texts, ApplyLanguage replaces those that
 * have a translation, and GetName reads the edit.
 */
#include "mainwindow/new_tool_bar_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "mainwindow/tool_bar_constants.h"
#include "uiframework/widget_ids.h"

CNewToolBarDlg::CNewToolBarDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("New Toolbar"));
    m_label = new QLabel(QStringLiteral("Name:"), this);
    m_name = new QLineEdit(this);
    SetControlId(m_label, kLabelId);
    SetControlId(m_name, kNameId);
    auto* buttons = AddOkCancelButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_name);
    layout->addWidget(buttons);
}

CNewToolBarDlg::~CNewToolBarDlg() = default;

QString CNewToolBarDlg::GetName() const
{
    // Returned as typed: not trimmed, and empty when nothing was entered, so the caller has to
    // check it.
    return m_name->text();
}

void CNewToolBarDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    const QString title = lang.GetString(QString::fromLatin1(toolbars::L_TITLE_NEW_TOOLBAR));
    // SetCaption only stores its text, so it must be called before ApplyLanguage runs. A given
    // caption wins over the translated title, and with neither the constructor's title stays.
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
    else if (!title.isEmpty())
        setWindowTitle(title);
    if (lang.HasString(QString::fromLatin1(toolbars::IDC_STATIC_NAME_NEW_TOOLBAR)))
        m_label->setText(lang.GetString(QString::fromLatin1(toolbars::IDC_STATIC_NAME_NEW_TOOLBAR), true));
}
