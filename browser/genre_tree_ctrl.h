// The navigation tree of the main panel (genres, countries, favourites...). Only the part the application object
// reaches is in place: it is a window of the program that takes the start-up message. Its branches, its initial
// selection at start-up and its commands are not built yet; until they are, the tree stays empty.
#pragma once

#include <QtWidgets/QTreeWidget>

#include "platform/win/message_target.h"

class CGenreTreeCtrl : public QTreeWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CGenreTreeCtrl(QWidget* parent = nullptr);
    ~CGenreTreeCtrl() override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
};
