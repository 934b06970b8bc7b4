/*
 * Checks app::Hook: set installs a function and returns a guard, and take reports whether a call
 * went to the installed function, which happens only while that guard lives. Guards nest like a
 * stack, so when an inner guard ends, whatever was set before it comes back, including a null that
 * lets calls through.
 */
#include "app/hook.h"

#include <QStringList>
#include <QTest>

class Test_Hook : public QObject
{
    Q_OBJECT

private slots:
    void a_call_reaches_the_function_only_while_its_guard_lives()
    {
        app::Hook<const QString&> hook;
        QStringList calls;
        // With nothing set, take is expected to report false, so the caller goes on to the real
        // effect.
        QVERIFY(!hook.take("before"));
        {
            const auto guard = hook.set([&](const QString& call) { calls << call; });
            QVERIFY(hook.take("during"));
        }
        QVERIFY(!hook.take("after"));
        QCOMPARE(calls, QStringList{"during"});
    }

    void nested_guards_put_back_the_function_before_them()
    {
        app::Hook<const QString&> hook;
        QStringList outer;
        QStringList inner;
        const auto recorder = hook.set([&](const QString& call) { outer << call; });
        {
            // A test that needs the real effect for a while, under a recorder.
            const auto real = hook.set(nullptr);
            QVERIFY(!hook.take("real"));
            {
                const auto other = hook.set([&](const QString& call) { inner << call; });
                QVERIFY(hook.take("inner"));
            }
            QVERIFY(!hook.take("real again"));
        }
        // Both inner guards have ended, so the first recorder is in place again and gets only the
        // last call.
        QVERIFY(hook.take("outer"));
        QCOMPARE(outer, QStringList{"outer"});
        QCOMPARE(inner, QStringList{"inner"});
    }
};

QTEST_APPLESS_MAIN(Test_Hook)
#include "test_hook.moc"
