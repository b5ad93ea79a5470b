// What the navigation tree tests share: a HOME whose station databases are made and filled from the shipped
// catalogue, the English texts, the application's profile, a parent window that keeps every message the tree
// sends it, and a tree whose questions are answered by the test.
#pragma once

#include <deque>
#include <functional>

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_paths.h"
#include "core/system/user_prompts.h"
#include "stations/tv_station.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "platform/win/message_target.h"
#include "stations/station_database_setup.h"
#include "stations/station_services.h"
#include "tests/support/event_loop.h"
#include "tests/support/shipped_catalogue.h"
#include "uiframework/ui_app.h"

namespace navtest {

// One message as the parent received it.
struct CReceived
{
    win::UINT message = 0;
    win::WPARAM wParam = 0;
    win::LPARAM lParam = 0;
    QString text;
    QStringList texts;
};

class CParentWindow : public QWidget, public win::CMessageTarget
{
public:
    ~CParentWindow() override { DestroyTarget(); }

    std::vector<CReceived> m_received;

    // The messages of one kind, in order.
    std::vector<CReceived> Of(win::UINT message) const
    {
        std::vector<CReceived> found;
        for (const CReceived& r : m_received) {
            if (r.message == message)
                found.push_back(r);
        }
        return found;
    }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        CReceived r{msg.message, msg.wParam, msg.lParam, {}, {}};
        if (const auto* text = std::any_cast<QString>(&msg.data))
            r.text = *text;
        if (const auto* texts = std::any_cast<QStringList>(&msg.data))
            r.texts = *texts;
        m_received.push_back(r);
        return 0;
    }
};

// The tree with the person's part played by the test.
class CTestTree : public CGenreTreeCtrl
{
public:
    using CGenreTreeCtrl::CGenreTreeCtrl;
    using CGenreTreeCtrl::WindowProc;

    std::deque<QString> m_answers; // texts typed, in order; none left: cancelled
    QStringList m_offered;         // the texts the questions started with
    int m_answer = kAnswerYes;
    QStringList m_asked;
    QStringList m_shown;

protected:
    bool AskText(const QString&, const QString&, QString& text) override
    {
        m_offered << text;
        if (m_answers.empty())
            return false;
        text = m_answers.front();
        m_answers.pop_front();
        return true;
    }
    int Ask(const QString& text, bool) override
    {
        m_asked << text;
        return m_answer;
    }
    void ShowMessage(const QString& text) override { m_shown << text; }
    bool EditDatabaseFolder(QString& folder) override { return AskText(QString(), QString(), folder); }
    // The new TV station as four typed texts: name, address, country, genre.
    bool EditNewTVStation(CTVStation& station) override
    {
        QString name, address, country, genre;
        if (!AskText({}, {}, name) || !AskText({}, {}, address) || !AskText({}, {}, country) || !AskText({}, {}, genre))
            return false;
        station.m_name = name;
        station.SetURL(address);
        station.m_country = country;
        station.m_genre = genre;
        return true;
    }
    bool EditWebSiteList() override { return m_editWebSites && m_editWebSites(); }

public:
    // What the web-site list dialog does; none: cancelled.
    std::function<bool()> m_editWebSites;
};

class NavTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(kvtest::PrepareShippedCatalogue([this](const QString& text) { m_errors << text; }));
        m_parent = std::make_unique<CParentWindow>();
        m_parent->resize(300, 600);
        m_tree = new CTestTree(m_parent.get());
        m_tree->setGeometry(0, 0, 300, 600);
    }

    void TearDown() override
    {
        m_parent.reset();
        stations::ResetStationServices();
    }

    HTREEITEM Node(int kind) const { return m_tree->GetFixedNode(kind); }

    // The child of `parent` with that label; null when none.
    HTREEITEM Child(HTREEITEM parent, const QString& label) const
    {
        for (HTREEITEM child = m_tree->GetChildItem(parent); child; child = m_tree->GetNextSiblingItem(child)) {
            if (child->text == label)
                return child;
        }
        return nullptr;
    }

    QStringList Labels(HTREEITEM parent) const
    {
        QStringList labels;
        for (HTREEITEM child = m_tree->GetChildItem(parent); child; child = m_tree->GetNextSiblingItem(child))
            labels << child->text;
        return labels;
    }

    HTREEITEM Open(HTREEITEM item)
    {
        m_tree->Expand(item, tree::TVE_EXPAND);
        return item;
    }

    // Runs a command on a node as its context menu would.
    void Command(HTREEITEM item, int command)
    {
        m_tree->SelectItem(item);
        m_parent->m_received.clear();
        m_tree->OnCommand(command);
    }

    void Pump() { kvtest::RunEventsFor(20); }

    CUIApp m_app; // the profile is the application's
    std::unique_ptr<CParentWindow> m_parent;
    CTestTree* m_tree = nullptr;
    QStringList m_errors;
};

} // namespace navtest
