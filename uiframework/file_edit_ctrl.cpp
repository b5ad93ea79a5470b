/*
 * Joins a line edit and a browse button into one path field. The line edit holds the only copy of
 * the path, which GetText, SetText and Browse all go through.
 */
#include "uiframework/file_edit_ctrl.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

CFileEditCtrl::CFileEditCtrl(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_browse(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_browse->setText(QStringLiteral("..."));
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);
    setFocusProxy(m_edit);
    connect(m_browse, &QToolButton::clicked, this, &CFileEditCtrl::Browse);
    // textEdited fires for typing but not for setText, so an owner calling SetText gets no
    // PathChanged; Browse has to emit it itself.
    connect(m_edit, &QLineEdit::textEdited, this, &CFileEditCtrl::PathChanged);
}

QString CFileEditCtrl::GetText() const
{
    return m_edit->text();
}

void CFileEditCtrl::SetText(const QString& text)
{
    m_edit->setText(text);
}

void CFileEditCtrl::Browse()
{
    const QString start = GetText();
    QString chosen;
    // Folder mode starts at the path itself, file mode at its folder: /a/b.txt opens /a. A
    // cancelled dialog returns an empty string.
    if (m_mode == kModeFolder)
        chosen = QFileDialog::getExistingDirectory(this, QString(), start);
    else
        chosen = QFileDialog::getOpenFileName(this, QString(), start.isEmpty() ? QString() : QFileInfo(start).path());
    if (chosen.isEmpty() || chosen == start)
        return;
    SetText(chosen);
    emit PathChanged(chosen);
}
