#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

// Every test program runs headless unless the caller chose a platform, and
// keeps its settings (recent games, window places, mail preferences) in a
// folder of its own, never in the user's.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir reglages;
    if (reglages.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(reglages.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
