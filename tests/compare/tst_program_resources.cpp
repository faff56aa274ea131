// The compiled-in images: registered before main without any call of ours,
// released and registered again on request.
#include "app/qzyvtestmain.h"
#include "resources/program_resources.h"

#include <QFile>
#include <QImage>
#include <QtTest>

// Opens the two compiled-in images by resource path, expecting 382 by 320 pixels with alpha at 32
// bits each, and checks that the release call makes the splash image vanish and the register call
// brings it back.
class TestProgramResources : public QObject
{
    Q_OBJECT

private slots:
    void images_data();
    void images();
    void releaseAndRegisterAgain();
};

void TestProgramResources::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("splash") << QString(":/images/Glintwell_Vesk.png");
    QTest::newRow("carried along") << QString(":/images/Glintwell_New.png");
}

void TestProgramResources::images()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(382, 320));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(image.depth(), 32);
}

void TestProgramResources::releaseAndRegisterAgain()
{
    const QString splash = QStringLiteral(":/images/Glintwell_Vesk.png");
    QVERIFY(QFile::exists(splash));
    cleanupProgramResources();
    QVERIFY(!QFile::exists(splash));
    // Registering again leaves the process as it was found, so a test added after this one can
    // still open the images.
    initProgramResources();
    QVERIFY(QFile::exists(splash));
}

GW_QZYV_TEST_MAIN(TestProgramResources)

#include "tst_program_resources.moc"
