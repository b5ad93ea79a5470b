/*
 * Shows a stored text in a read-only edit. SetText only stores it and OnInitDialog copies it into
 * the edit, so a text set while the dialog is already up does not appear in it.
 */
#include "mainwindow/playlist/playlist_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "uiframework/widget_ids.h"

CPlaylistDlg::CPlaylistDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_edit(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Playlist"));
    m_edit->setReadOnly(true);
    SetControlId(m_edit, kTextId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

bool CPlaylistDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Texts from Windows keep their "\r\n"; the edit shows one line end per line either way.
    m_edit->setPlainText(QString(m_text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    raise();
    activateWindow();
    return true;
}

void CPlaylistDlg::SetText(const QString& text)
{
    m_text = text;
    // All line ends become "\n" first; otherwise the next step would turn an existing "\r\n" into
    // "\r\r\n". So "a\r\nb\nc" ends as "a\r\nb\r\nc".
    m_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text.replace(u'\n', QStringLiteral("\r\n"));
}
