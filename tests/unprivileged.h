#ifndef UNPRIVILEGED_H
#define UNPRIVILEGED_H

// Qt Test cases that need file permissions to bind.  Permissions do not bind
// root (which CI runs as), so as root such a case runs again in a child
// process of this program under the unprivileged user nobody.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace gwtest {

inline bool runningAsRoot()
{
    return geteuid() == 0;
}

// The build tree may lie where nobody cannot reach it (under /root): a copy
// of this program and of the leak suppressions goes to a folder nobody can
// read, the child's temporary files to a folder it owns.  Made once.
struct UnprivilegedSetup
{
    // No blank in the name: the sanitizers split their options at blanks.
    QTemporaryDir shared{QDir::tempPath() + QStringLiteral("/gw-unprivileged-XXXXXX")};
    QString program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString error;

    UnprivilegedSetup()
    {
        const passwd *user = getpwnam("nobody");
        const group *grp = getgrnam("nogroup");
        if (!user || !grp) {
            error = QStringLiteral("no user nobody or group nogroup");
            return;
        }
        const QString home = shared.filePath(QStringLiteral("home"));
        if (!shared.isValid() || !QDir().mkdir(home)
            || chown(QFile::encodeName(home).constData(), user->pw_uid, grp->gr_gid) != 0) {
            error = QStringLiteral("cannot prepare a folder for nobody");
            return;
        }
        const QFileDevice::Permissions reachable = QFile::ReadOwner | QFile::WriteOwner
                                                   | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther
                                                   | QFile::ExeOther;
        QFile::setPermissions(shared.path(), reachable);
        const QString self = QCoreApplication::applicationFilePath();
        program = shared.filePath(QFileInfo(self).fileName());
        if (!QFile::copy(self, program) || !QFile::setPermissions(program, reachable)) {
            error = QStringLiteral("cannot copy the test program");
            return;
        }
        QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("suppressions=([^:]*)")).match(lsan);
        if (m.hasMatch()) {
            const QString copy = shared.filePath(QStringLiteral("lsan.supp"));
            QFile::copy(m.captured(1), copy);
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            lsan.replace(m.capturedStart(1), m.capturedLength(1), copy);
            env.insert(QStringLiteral("LSAN_OPTIONS"), lsan);
        }
        for (const char *name : {"HOME", "TMPDIR"})
            env.insert(QString::fromLatin1(name), home);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    }
};

// Runs the current test function (and data row) as nobody; false with the
// reason in *why when it did not run there or did not pass.
inline bool passesUnprivileged(const char *testClass, QString *why)
{
    static UnprivilegedSetup setup;
    if (!setup.error.isEmpty()) {
        *why = setup.error;
        return false;
    }

    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        function += QLatin1Char(':') + QString::fromLocal8Bit(QTest::currentDataTag());
    QProcess child;
    child.setProcessEnvironment(setup.env);
    child.setWorkingDirectory(setup.env.value(QStringLiteral("HOME")));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"), setup.program, function});
    if (!child.waitForFinished(-1)) {
        *why = QStringLiteral("setpriv did not run: ") + child.errorString();
        return false;
    }
    const QString out = QString::fromLocal8Bit(child.readAll());
    // Passed, and really run: a skip there would be a pass here.
    const QString passed = QStringLiteral("PASS   : %1::%2")
                               .arg(QString::fromLatin1(testClass),
                                    QString::fromLatin1(QTest::currentTestFunction()));
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || !out.contains(passed) || !out.contains(QStringLiteral(" 0 skipped"))) {
        *why = QStringLiteral("as nobody:\n") + out;
        return false;
    }
    return true;
}

} // namespace gwtest

// At the head of such a test function: as root, runs it as nobody instead.
#define GW_RUN_UNPRIVILEGED()                                                 \
    do {                                                                      \
        if (gwtest::runningAsRoot()) {                                        \
            QString why_;                                                     \
            QVERIFY2(gwtest::passesUnprivileged(metaObject()->className(), &why_), \
                     qPrintable(why_));                                       \
            return;                                                           \
        }                                                                     \
    } while (false)

#endif // UNPRIVILEGED_H
