/*
 * Checks a dialog that shows database connections in a tree and the fields of the chosen one
 * beside it. The fixture registers the connections first; the tests then pick nodes by caption and
 * run the dialog's click and exit handlers as a user would trigger them. Edits gather in the
 * dialog's pending list, which the last tests read together with the fields to tell a stored value
 * from a retyped one.
 */
#include "windowtest.h"

#include "controlkit/flatedit.h"
#include "frames/mainthread.h"
#include "pages/frm_dbconfig.h"
#include "support/dbconnections.h"

#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

namespace {

using namespace paramset::controlkit;
using namespace paramset::frames;
using namespace paramset::pages;

class DBConfig : public windowtest::WindowTest {
protected:
    DBConfig() { testsupport::addDatabaseConnections(inst); }

    std::unique_ptr<Tfrm_DBConfig> open() {
        std::unique_ptr<Tfrm_DBConfig> dialog(createFrame<Tfrm_DBConfig>());
        dialog->show();
        return dialog;
    }

    // Matches the whole caption at any depth, so an application and a connection are found the
    // same way. The first match wins, and an unknown caption gives nullptr.
    static QTreeWidgetItem *node(Tfrm_DBConfig &d, const char *caption) {
        const auto found =
            d.tv->findItems(QString::fromUtf8(caption), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The item is made current before the handler runs, because tvClick is not told which node was
    // clicked. The ASSERT leaves this helper alone: after an unknown caption the calling test
    // still goes on.
    static void click(Tfrm_DBConfig &d, const char *caption) {
        QTreeWidgetItem *item = node(d, caption);
        ASSERT_NE(item, nullptr) << caption;
        d.tv->setCurrentItem(item);
        d.tvClick();
    }

    // What the user does: retype a field and leave it.
    static void retype(Tfrm_DBConfig &d, TFlatEdit *edit, const char *text) {
        edit->setText(QString::fromUtf8(text));
        // One exit handler serves the fields used here; the edit passed in tells it which value
        // was retyped.
        d.edtdbnameExit(edit);
    }
};

TEST_F(DBConfig, TheTreeListsTheEnabledApplicationsAndTheirConnectionsButNotTheExtraValues) {
    auto d = open();
    ASSERT_EQ(d->tv->topLevelItemCount(), 3);
    EXPECT_EQ(d->tv->topLevelItem(0)->text(0).toStdString(), "税务客户端");
    QTreeWidgetItem *gs = d->tv->topLevelItem(1);
    EXPECT_EQ(gs->text(0).toStdString(), "申报纳税");
    ASSERT_EQ(gs->childCount(), 3);
    EXPECT_EQ(gs->child(2)->text(0).toStdString(), "缓存库");
    EXPECT_EQ(d->tv->topLevelItem(2)->childCount(), 0) << "two entries or fewer";
    EXPECT_EQ(d->edtname->text().toStdString(), "MAINDB") << "the first node is shown";
    EXPECT_TRUE(d->cbxuse->isChecked()) << "ENABLE compares without letter case";
    EXPECT_EQ(d->focusWidget(), d->tv) << "the tree takes the focus on show";
}

TEST_F(DBConfig, AnApplicationNodeWithoutChildrenShowsItsFirstConnection) {
    auto d = open();
    click(*d, "社保缴费");
    EXPECT_EQ(d->edtname->text().toStdString(), "SBDB");
    click(*d, "申报纳税");
    EXPECT_TRUE(d->edtname->isHidden()) << "an application with listed connections shows none";
}

TEST_F(DBConfig, EachKindShowsItsOwnFields) {
    auto d = open();
    struct Case {
        // The user flag also stands for the password field, as both are shown or hidden together.
        // dbLabel and dbValue are compared just where dbname is true, so the empty strings of the
        // first row are not checked.
        const char *node;
        bool dbname, ip, user;
        const char *dbLabel;
        const char *dbValue;
    };
    const Case cases[] = {
        {"税务客户端", false, false, false, "", ""},
        {"缓存库", true, false, false, "服务名:", "cache"},
        {"申报数据库", true, true, true, "数据库名:", "GS"},
        {"历史库", true, false, true, "服务名:", "HIS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        click(*d, c.node);
        EXPECT_FALSE(d->edtname->isHidden());
        EXPECT_FALSE(d->cbxuse->isHidden());
        EXPECT_EQ(!d->edtdbname->isHidden(), c.dbname);
        EXPECT_EQ(!d->edtip->isHidden(), c.ip);
        EXPECT_EQ(!d->edtuser->isHidden(), c.user);
        EXPECT_EQ(!d->edtpass->isHidden(), c.user);
        if (c.dbname) {
            EXPECT_EQ(d->lbldbname->text().toStdString(), c.dbLabel);
            EXPECT_EQ(d->edtdbname->text().toStdString(), c.dbValue);
        }
    }
    click(*d, "申报数据库");
    EXPECT_EQ(d->edtip->text().toStdString(), "db.local") << "host name trimmed";
    EXPECT_GT(d->edtuser->y(), d->edtip->y()) << "own row below the host name";
    EXPECT_EQ(d->edtpass->text().toStdString(), "secret");
    EXPECT_EQ(d->edtpass->echoMode(), QLineEdit::Password);
    click(*d, "历史库");
    EXPECT_EQ(d->edtuser->y(), d->edtip->y()) << "moved up to the host name row";
}

TEST_F(DBConfig, ARetypedValueIsShownAgainUntilTheDialogCloses) {
    {
        // The inner block destroys this dialog before the next one opens, so finding "gs" again
        // below shows that the edit was held by the dialog and not written to the settings.
        auto d = open();
        click(*d, "申报数据库");
        retype(*d, d->edtuser, " sa ");
        click(*d, "历史库");
        EXPECT_EQ(d->edtuser->text().toStdString(), "his");
        click(*d, "申报数据库");
        EXPECT_EQ(d->edtuser->text().toStdString(), "sa");
        ASSERT_EQ(d->pendingEdits().size(), 1u);
        const TDBModify &edit = d->pendingEdits()[0];
        EXPECT_EQ(edit.appCode + "|" + edit.connectionName + "|" + edit.key + "|" + edit.value,
                  "ZVGS|GSDB|USERID|sa");
    }
    auto again = open();
    click(*again, "申报数据库");
    EXPECT_EQ(again->edtuser->text().toStdString(), "gs");
}

TEST_F(DBConfig, RetypingTheStoredValueKeepsAPendingEditAndRecordsNothingNew) {
    auto d = open();
    click(*d, "申报数据库");
    retype(*d, d->edtip, " db.local ");
    EXPECT_TRUE(d->pendingEdits().empty()) << "trimmed, it is the stored value";
    // "OTHER" creates the pending edit, and going back to "GS" changes its value instead of
    // removing it: one entry remains, now holding the stored value.
    retype(*d, d->edtdbname, "OTHER");
    retype(*d, d->edtdbname, "GS");
    ASSERT_EQ(d->pendingEdits().size(), 1u);
    EXPECT_EQ(d->pendingEdits()[0].value, "GS");
}

} // namespace
