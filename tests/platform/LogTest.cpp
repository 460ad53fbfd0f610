#include "platform/Log.h"
#include "support/LogCapture.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// Everything that reaches the handler installed before the one under test, as
// "category|message".
QStringList reached;
void record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    reached << QString::fromLatin1(context.category ? context.category : "") + u'|' + message;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        reached.clear();
        m_original = qInstallMessageHandler(record);
    }
    void TearDown() override { qInstallMessageHandler(m_original); }

private:
    QtMessageHandler m_original = nullptr;
};

// Requests and replies carry member phones and the day's request key: a terminal shows them
// only when someone asks for them.
TEST_F(LogTest, AppLinesAreOffUnlessAskedFor) {
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        GTEST_SKIP() << "QT_LOGGING_RULES decides here";
    EXPECT_FALSE(lcKovira().isInfoEnabled());
    kLog() << "用户登陆："
           << "13800000000";
    EXPECT_TRUE(reached.isEmpty()) << reached.join(u'\n').toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=true"));
    kLog() << "用户登陆："
           << "13800000000";
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(reached, QStringList{QStringLiteral("kovira|用户登陆：13800000000")});
}

TEST_F(LogTest, ACaptureSwitchesTheLinesOnWhileItLasts) {
    const bool before = lcKovira().isInfoEnabled();
    {
        LogCapture capture;
        kLog() << "Context Saved";
        EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("Context Saved")});
    }
    EXPECT_EQ(lcKovira().isInfoEnabled(), before);
    EXPECT_TRUE(reached.isEmpty()) << "captured lines must not also reach the terminal";
}

// Only the exact notice is dropped: the same words in another category or of another kind,
// and every other message, still reach the terminal.
TEST_F(LogTest, TheTerminalFilterDropsOnlyTheKnownNotices) {
    Log::installTerminalFilter();
    const char* notice = "QRhi* initializeRHI(QRhi*) : No RHI backend. Using CPU conversion.";
    qWarning("%s", notice);
    qWarning("QRhi* initializeRHI(QRhi*) : failed to create a device");
    qCritical("%s", notice);
    QLoggingCategory other("qt.multimedia");
    qCWarning(other, "%s", notice);
    qWarning("camera error: device busy");

    EXPECT_EQ(reached,
              (QStringList{
                  QStringLiteral("default|QRhi* initializeRHI(QRhi*) : failed to create a device"),
                  QStringLiteral("default|") + QString::fromLatin1(notice),
                  QStringLiteral("qt.multimedia|") + QString::fromLatin1(notice),
                  QStringLiteral("default|camera error: device busy"),
              }));
}

} // namespace
