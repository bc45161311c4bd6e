/*
 * Checks the list of recent folders by reading back liste() after additions, removals and
 * hand-made settings files. The newest folder comes first, a folder appears once however it is
 * spelled, and at most eight are kept. The list lives in an ini file, so tests reopen that file
 * with a second object, or write it with QSettings beforehand, to check what survives and how odd
 * content is read.
 */
#include "dialogs/dossiers_recents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

using vorlan::dossiers_recents;

namespace {

class recents : public ::testing::Test {
protected:
    QString fichier() const { return t_.filePath(QStringLiteral("vorlan.ini")); }
    // These folders are never created: the list keeps a path whether or not it exists on disk.
    QString d(int k) const { return t_.filePath(QStringLiteral("partie%1").arg(k)); }
    QTemporaryDir t_;
};

} // namespace

TEST_F(recents, le_plus_recent_en_tete_une_seule_fois)
{
    dossiers_recents r(fichier());
    EXPECT_TRUE(r.liste().isEmpty());
    r.ajouter(d(1));
    r.ajouter(d(2));
    r.ajouter(d(3));
    EXPECT_EQ(r.liste(), (QStringList{d(3), d(2), d(1)}));
    r.ajouter(d(1));
    EXPECT_EQ(r.liste(), (QStringList{d(1), d(3), d(2)}));
    // Another spelling of the same folder is the same entry.
    r.ajouter(d(2) + QStringLiteral("/./"));
    EXPECT_EQ(r.liste(), (QStringList{d(2), d(1), d(3)}));
    r.retirer(d(1));
    EXPECT_EQ(r.liste(), (QStringList{d(2), d(3)}));
    // Empty and blank paths are ignored, leaving the order untouched.
    r.ajouter(QString());
    r.ajouter(QStringLiteral("  "));
    EXPECT_EQ(r.liste(), (QStringList{d(2), d(3)}));
}

TEST_F(recents, huit_au_plus)
{
    dossiers_recents r(fichier());
    for (int k = 1; k <= 11; ++k)
        r.ajouter(d(k));
    QStringList attendu;
    // Of eleven additions, 11 down to 4 make eight. Folders 1 to 3, the oldest, have dropped out.
    for (int k = 11; k >= 4; --k)
        attendu << d(k);
    EXPECT_EQ(r.liste(), attendu);
    EXPECT_EQ(dossiers_recents::maximum, 8);
}

TEST_F(recents, relatif_devient_absolu)
{
    dossiers_recents r(fichier());
    const QString ici = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(t_.path()));
    r.ajouter(QStringLiteral("partie7"));
    // The current folder belongs to the whole process, so it is put back for later tests. Doing so
    // before reading also shows that the path was made absolute when added.
    QDir::setCurrent(ici);
    EXPECT_EQ(r.liste(), QStringList{d(7)});
}

TEST_F(recents, d_une_fois_sur_l_autre)
{
    {
        // The inner scope ends the first object before the second one reads the same file.
        dossiers_recents r(fichier());
        r.ajouter(d(1));
        r.ajouter(d(2));
    }
    dossiers_recents r(fichier());
    EXPECT_EQ(r.liste(), (QStringList{d(2), d(1)}));
}

TEST_F(recents, un_fichier_abime_ou_retouche)
{
    {
        QSettings s(fichier(), QSettings::IniFormat);
        // With the repeated and blank entries left out, twelve folders remain, and the first eight
        // in file order are expected.
        QStringList l{d(1), QString(), d(1), QStringLiteral(" ")};
        for (int k = 2; k <= 12; ++k)
            l << d(k);
        s.setValue(QStringLiteral("parties/recentes"), l);
    }
    dossiers_recents r(fichier());
    QStringList attendu{d(1)};
    for (int k = 2; k <= 8; ++k)
        attendu << d(k);
    EXPECT_EQ(r.liste(), attendu);
    r.ajouter(d(9));
    // The list was already full, so adding 9 pushes out the last entry, 8.
    EXPECT_EQ(r.liste().front(), d(9));
    EXPECT_EQ(r.liste().size(), 8);

    // A single text instead of a list is one folder.
    {
        QSettings s(fichier(), QSettings::IniFormat);
        s.setValue(QStringLiteral("parties/recentes"), d(5));
    }
    EXPECT_EQ(dossiers_recents(fichier()).liste(), QStringList{d(5)});
}
