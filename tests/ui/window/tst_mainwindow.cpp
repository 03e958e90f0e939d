#include "support/TestConfig.h"
#include "ui/widgets/Navigator.h"
#include "ui/window/MainWindow.h"

#include <QTest>
#include <QTimer>

using namespace chatdesk;

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a closed screen freed goes back to the system a while after it closes; a screen that
    // opens has freed nothing yet.
    void freedMemoryGoesBackAfterAScreenCloses() {
        MainWindow window(unreachableConfig());
        auto *release = window.findChild<QTimer *>(QStringLiteral("freedMemoryRelease"));
        QVERIFY(release);
        window.navigator().push(new QWidget);
        QVERIFY(!release->isActive());
        window.navigator().back();
        QVERIFY(release->isActive());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
