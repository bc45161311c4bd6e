/*
 * Drives the players' window against real files in a temporary folder, then reads those files back
 * to see what was kept. The tests fill widgets found by their object names and call accept()
 * directly, without exec(). Windows opened one after the other share nothing but the disk: the
 * players and the deadline settings in the game's folder, the preferences in r.ini. A refusal or a
 * faulty file raises a modal box, so fermer_message has to be called before the step that raises
 * it, or the test would wait forever.
 */
#include "dialogs/fenetre_joueurs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace vorlan;

namespace {

// The order counts: in a game without players, row r proposes vehicle r, so row 2 starts on
// "Vipère".
const QStringList vehicules{"Le Requin", "Brutus", "Vipère"};

// Answers the message box that the next modal loop shows.
void fermer_message(QString& texte)
{
    // A zero timer fires only once an event loop runs, here the box's own, when the box is already
    // up. The text is held by reference and must still be alive then.
    QTimer::singleShot(0, [&texte] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) {
                texte = m->text();
                // Ends the box's modal loop, which lets the blocked call return to the test.
                m->accept();
            }
    });
}

} // namespace

TEST(fenetre_joueurs, a_game_without_players_offers_a_row_per_vehicle_and_keeps_only_those_filled)
{
    QTemporaryDir d;
    fenetre_joueurs f(d.path(), vehicules, d.filePath("r.ini"));
    auto* t = f.findChild<QTableWidget*>("joueurs");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rowCount(), 3);
    auto* c = qobject_cast<QComboBox*>(t->cellWidget(2, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(c->currentText(), QStringLiteral("Vipère"));
    // Column 0 holds the vehicle's combo box, column 1 the name and column 2 the address. Row 1 is
    // left blank on purpose.
    t->item(0, 1)->setText(QStringLiteral("Éloïse"));
    t->item(0, 2)->setText(QStringLiteral("eloise@exemple.fr"));
    t->item(2, 1)->setText(QStringLiteral("Zoé"));
    t->item(2, 2)->setText(QStringLiteral("zoe@exemple.fr"));
    f.findChild<QLineEdit*>("nom_arbitre")->setText(QStringLiteral("L'Arbitre"));
    f.findChild<QLineEdit*>("adresse_arbitre")->setText(QStringLiteral("arbitre@exemple.fr"));
    f.accept();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    std::vector<joueur> lus;
    ASSERT_TRUE(lire_joueurs(fichier_joueurs(d.path()), lus).ok);
    // Two players from three rows: the blank "Brutus" row is dropped and the others keep their
    // order.
    EXPECT_EQ(lus, (std::vector<joueur>{{"Le Requin", "Éloïse", "eloise@exemple.fr"}, {"Vipère", "Zoé", "zoe@exemple.fr"}}));
    EXPECT_EQ(lire_preferences(d.filePath("r.ini")).arbitre.adresse, QStringLiteral("arbitre@exemple.fr"));

    // Opened again: the file's players, a vehicle unknown to the game kept.
    ASSERT_TRUE(ecrire_joueurs(fichier_joueurs(d.path()), {{"Fantôme", "Paul", "paul@exemple.fr"}}).ok);
    fenetre_joueurs g(d.path(), vehicules, d.filePath("r.ini"));
    auto* t2 = g.findChild<QTableWidget*>("joueurs");
    // One row, not three: once the file has players, they replace the row proposed for each
    // vehicle.
    ASSERT_EQ(t2->rowCount(), 1);
    EXPECT_EQ(qobject_cast<QComboBox*>(t2->cellWidget(0, 0))->currentText(), QStringLiteral("Fantôme"));
    EXPECT_EQ(g.findChild<QLineEdit*>("nom_arbitre")->text(), QStringLiteral("L'Arbitre"));
    EXPECT_EQ(g.joueurs(), (std::vector<joueur>{{"Fantôme", "Paul", "paul@exemple.fr"}}));
}

TEST(fenetre_joueurs, a_bad_address_is_marked_and_refused_and_nothing_is_written)
{
    QTemporaryDir d;
    fenetre_joueurs f(d.path(), vehicules, d.filePath("r.ini"));
    auto* t = f.findChild<QTableWidget*>("joueurs");
    t->item(1, 1)->setText(QStringLiteral("Brutus"));
    t->item(1, 2)->setText(QStringLiteral("brutus@"));
    // The mark comes as the cell changes, before any attempt to accept.
    EXPECT_EQ(t->item(1, 2)->foreground().color(), QColor(Qt::red));
    int ligne = 0;
    // The message counts rows from 1 and the out parameter from 0, so the second row gives "Ligne
    // 2" and 1. The blank first row still counts.
    EXPECT_TRUE(f.defaut(&ligne).startsWith(QStringLiteral("Ligne 2 : l'adresse « brutus@ »"))) << f.defaut().toStdString();
    EXPECT_EQ(ligne, 1);
    QString dit;
    fermer_message(dit);
    f.accept();
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(dit.contains(QStringLiteral("brutus@"))) << dit.toStdString();
    EXPECT_FALSE(QFile::exists(fichier_joueurs(d.path())));

    t->item(1, 2)->setText(QStringLiteral("brutus@exemple.fr"));
    EXPECT_NE(t->item(1, 2)->foreground().color(), QColor(Qt::red));
    f.findChild<QLineEdit*>("adresse_arbitre")->setText(QStringLiteral("arbitre"));
    EXPECT_TRUE(f.defaut().contains(QStringLiteral("L'adresse de l'arbitre")));
    // An empty referee's address is no fault, unlike one without an @: defaut() ends up empty
    // below.
    f.findChild<QLineEdit*>("adresse_arbitre")->clear();
    // Blanks alone count as no command, and the default one takes their place.
    f.findChild<QLineEdit*>("commande_envoi")->setText(QStringLiteral("  "));
    EXPECT_EQ(f.preferences().commande, commande_envoi_defaut());
    EXPECT_TRUE(f.defaut().isEmpty());
}

TEST(fenetre_joueurs, a_faulty_file_is_told_and_shown_as_far_as_it_reads_for_the_referee_to_mend)
{
    QTemporaryDir d;
    QFile f(fichier_joueurs(d.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the second line is faulty, so the first shows whether a good player survives beside it.
    f.write("Le Requin;Anne;anne@exemple.fr\r\nBrutus;Bruno;bruno@\r\n");
    f.close();
    QString dit;
    // Set before the window is built, because the constructor reads the file and raises the box
    // itself.
    fermer_message(dit);
    fenetre_joueurs w(d.path(), vehicules, d.filePath("r.ini"));
    EXPECT_TRUE(dit.contains(QStringLiteral("ligne 2"))) << dit.toStdString();
    auto* t = w.findChild<QTableWidget*>("joueurs");
    // Both lines of the file get a row; the faulty one is kept, with its address in red, so that
    // it can be corrected in place.
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->item(1, 2)->text(), QStringLiteral("bruno@"));
    EXPECT_EQ(t->item(1, 2)->foreground().color(), QColor(Qt::red));
    EXPECT_NE(t->item(0, 2)->foreground().color(), QColor(Qt::red));
}

TEST(fenetre_joueurs, the_mailbox_is_shown_saved_with_the_other_preferences_and_what_is_not_shown_kept)
{
    QTemporaryDir d;
    const QString reglages = d.filePath("r.ini");
    preferences_courrier avant;
    avant.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
    avant.boite = d.filePath("Maildir");
    // A value other than the window's own fields: it survives only if saving starts from the
    // preferences read, not from fresh ones.
    avant.delai_envoi = 17;
    ecrire_preferences(avant, reglages);
    ASSERT_TRUE(ecrire_joueurs(fichier_joueurs(d.path()), {{"Brutus", "Jean-Marc", "jm@exemple.fr"}}).ok);

    fenetre_joueurs f(d.path(), vehicules, reglages);
    auto* boite = f.findChild<QLineEdit*>("boite");
    ASSERT_NE(boite, nullptr);
    EXPECT_EQ(boite->text(), avant.boite);
    // The blanks on both sides must be gone from the saved path.
    boite->setText(QStringLiteral("  %1  ").arg(d.filePath("autre")));
    f.accept();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    const preferences_courrier apres = lire_preferences(reglages);
    EXPECT_EQ(apres.boite, d.filePath("autre"));
    EXPECT_EQ(apres.delai_envoi, 17);
    EXPECT_EQ(apres.arbitre, avant.arbitre);

    // Emptied, the preference is emptied.
    fenetre_joueurs g(d.path(), vehicules, reglages);
    g.findChild<QLineEdit*>("boite")->clear();
    g.accept();
    EXPECT_TRUE(lire_preferences(reglages).boite.isEmpty());
}

TEST(fenetre_joueurs, the_deadline_defaults_are_written_as_the_batch_modes_read_them_and_only_when_changed)
{
    QTemporaryDir d;
    // Needed by the first window only: it saves this player, and the later ones find the row in
    // the file.
    auto remplir = [](fenetre_joueurs& f) {
        auto* t = f.findChild<QTableWidget*>("joueurs");
        t->item(0, 1)->setText(QStringLiteral("Éloïse"));
        t->item(0, 2)->setText(QStringLiteral("eloise@exemple.fr"));
    };
    {
        fenetre_joueurs f(d.path(), vehicules, d.filePath("r.ini"));
        EXPECT_EQ(f.findChild<QLineEdit*>("rappels")->text(), QStringLiteral("24 ; 4"));
        EXPECT_EQ(f.findChild<QSpinBox*>("grace")->value(), 0);
        EXPECT_EQ(f.findChild<QComboBox*>("retard")->currentText(), QStringLiteral("attendre"));
        remplir(f);
        f.accept();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_FALSE(QFile::exists(fichier_reglages_echeance(d.path()))); // the defaults, untouched
    }
    {
        fenetre_joueurs f(d.path(), vehicules, d.filePath("r.ini"));
        // Hours, out of order and with a decimal comma. They are stored in minutes from the
        // longest to the shortest: 48 gives 2880, 4 gives 240 and 0,5 gives 30.
        f.findChild<QLineEdit*>("rappels")->setText(QStringLiteral("4 ; 48 ; 0,5"));
        f.findChild<QSpinBox*>("grace")->setValue(90);
        auto* retard = f.findChild<QComboBox*>("retard");
        // The policy is picked by its label; were the label absent, findText would give -1 and
        // leave nothing selected.
        retard->setCurrentIndex(retard->findText(QStringLiteral("aperçu de l'arbitre")));
        f.accept();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    reglages_echeance r;
    ASSERT_TRUE(lire_reglages_echeance(fichier_reglages_echeance(d.path()), r).ok);
    EXPECT_EQ(r.rappels_minutes, (std::vector<int>{48 * 60, 4 * 60, 30}));
    EXPECT_EQ(r.grace_minutes, 90);
    EXPECT_EQ(r.retard, politique_retard::apercu_arbitre);
    {
        fenetre_joueurs f(d.path(), vehicules, d.filePath("r.ini"));
        // The text is rebuilt from the stored minutes, so it comes back sorted and not as it was
        // typed: 30 minutes reads "0,5" again.
        EXPECT_EQ(f.findChild<QLineEdit*>("rappels")->text(), QStringLiteral("48 ; 4 ; 0,5"));
        EXPECT_EQ(f.findChild<QSpinBox*>("grace")->value(), 90);
    }

    // A reminder time that does not read: refused with the reason, nothing written.
    const QByteArray avant = [&] {
        // The bytes as the second window saved them, against which each refused attempt is
        // compared.
        QFile f(fichier_reglages_echeance(d.path()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // One entry that is no number, then two that are numbers but out of range, at the low and the
    // high end.
    for (const char* faux : {"24 ; demain", "0", "721"}) {
        SCOPED_TRACE(faux);
        fenetre_joueurs f(d.path(), vehicules, d.filePath("r.ini"));
        f.findChild<QLineEdit*>("rappels")->setText(QString::fromUtf8(faux));
        // defaut() and the box must give the same reason, so the prefix is checked here and again
        // on the text that accept() shows.
        EXPECT_TRUE(f.defaut().startsWith(QStringLiteral("Rappels : "))) << f.defaut().toStdString();
        QString vu;
        fermer_message(vu);
        f.accept();
        EXPECT_NE(f.result(), QDialog::Accepted);
        EXPECT_TRUE(vu.startsWith(QStringLiteral("Rappels : "))) << vu.toStdString();
        QFile g(fichier_reglages_echeance(d.path()));
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(g.readAll(), avant);
    }
}
