// Trelkin, the hidden helper that KvStreamer starts from its own folder when the mouse wheel over the desktop's
// panels is to act on it, and closes at its exit.
#include <QtWidgets/QApplication>

#include "hotkeymodule/trelkin_dlg.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    CTrelkinDlg dialog;
    dialog.OnInitDialog();
    return QApplication::exec();
}
