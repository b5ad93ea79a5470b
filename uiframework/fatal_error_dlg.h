// "Application Terminating": offers to start the program again after a crash. It runs in a process of its own
// that the crash filter starts; the crashed process has ended by then.
#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QLabel;

class CFatalErrorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFatalErrorDlg(const QString& restartPath, QWidget* parent = nullptr);

    void OnRestart();
    void OnClose();

    QString m_labelText;
    QString m_restartPath;
    QStringList m_restartParameters;

private:
    QLabel* m_label = nullptr;
};
