/*
 * Drives the welcome window through its ways out: quitting, choosing a folder, taking a recent
 * game or opening the demonstration game. The folder chooser and the warning box are callbacks of
 * the window, replaced here so that no modal box waits for a user. A test queues the chooser's
 * answers, triggers the window by click, key or direct call, then reads the dialog result, the
 * chosen folder and the recent list. The fixture records where each chooser started and what each
 * warning said. Everything on disk lives in a temporary directory made afresh for each test.
 */
#include "dialogs/accueil.h"
#include "dialogs/dossiers_recents.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

using vorlan::accueil;
using vorlan::dossiers_recents;

namespace {

// Two games, a folder without one, and a welcome window on the folder
// without one, its chooser and warnings replaced by scripts.
class fenetre_accueil : public ::testing::Test {
protected:
    // A folder counts as a game here when it holds config.txt, so jeu1 and jeu2 get one and vide
    // stays empty. The recent list is given its own settings file in the temporary directory,
    // which starts out missing.
    void SetUp() override
    {
        ASSERT_TRUE(t_.isValid());
        for (const char* jeu : {"jeu1", "jeu2"}) {
            QDir().mkpath(t_.filePath(jeu));
            QFile f(t_.filePath(QString::fromLatin1(jeu) + "/config.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("48;32;0;0;plateau.png\r\n");
        }
        QDir().mkpath(t_.filePath("vide"));
        recents_ = std::make_unique<dossiers_recents>(t_.filePath("reglages.ini"));
    }

    // Needs the recent list made by SetUp. The callbacks capture the fixture, which outlives the
    // window because each test holds the window in a local variable. Tests that want recent games
    // add them before calling this.
    std::unique_ptr<accueil> ouvrir_fenetre()
    {
        auto a = std::make_unique<accueil>(
            t_.filePath("vide"),
            [this](const QString& dossier) {
                ++verifications_;
                // An empty string accepts the folder; any other text is the reason for refusing
                // it, which the tests find again in the warning and in lblRaison.
                return QFileInfo(QDir(dossier).filePath("config.txt")).isFile()
                           ? QString()
                           : QStringLiteral("il n'y a pas de fichier « config.txt ».");
            },
            *recents_);
        // Each call notes its starting folder, then takes the next queued answer. Once the queue
        // is empty it returns an empty string, which stands for a cancelled chooser, so a test
        // that queues nothing cannot block.
        a->choisir = [this](const QString& depart) {
            departs_ << depart;
            if (reponses_.empty())
                return QString();
            const QString r = reponses_.front();
            reponses_.pop_front();
            return r;
        };
        a->avertir = [this](const QString& texte) { avertissements_ << texte; };
        return a;
    }

    // Cleaned so that the expected paths compare equal, as text, to those the window reports.
    QString d(const char* nom) const { return QDir::cleanPath(t_.filePath(nom)); }
    // Finds a child by type and object name, so the tests depend on those names and not on
    // captions or layout. The failure message gives the name that was not found.
    template <class T> static T* enfant(QWidget& w, const char* nom)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(nom));
        EXPECT_NE(c, nullptr) << nom;
        return c;
    }

    QTemporaryDir t_;
    std::unique_ptr<dossiers_recents> recents_;
    std::deque<QString> reponses_;
    QStringList departs_;
    QStringList avertissements_;
    int verifications_ = 0;
};

} // namespace

TEST_F(fenetre_accueil, dit_qu_il_n_y_a_pas_de_partie)
{
    auto a = ouvrir_fenetre();
    EXPECT_EQ(a->objectName(), QStringLiteral("frmAccueil"));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Vorlan"));
    const QString message = enfant<QLabel>(*a, "lblMessage")->text();
    EXPECT_TRUE(message.contains(QStringLiteral("«\u00a0%1\u00a0»").arg(d("vide")))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("ne contient pas de partie"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("«\u00a0config.txt\u00a0»"))) << message.toStdString();
    auto* ouvrir = enfant<QPushButton>(*a, "btnOuvrir");
    EXPECT_EQ(ouvrir->text(), QStringLiteral("&Ouvrir une partie…"));
    EXPECT_TRUE(ouvrir->isDefault());
    EXPECT_EQ(enfant<QPushButton>(*a, "btnQuitter")->text(), QStringLiteral("&Quitter"));
    // A child of a window not yet shown is never visible, so without this call the two checks
    // below would pass whatever the window did.
    a->show();
    EXPECT_FALSE(enfant<QPushButton>(*a, "btnDemo")->isVisible());
    EXPECT_FALSE(enfant<QListWidget>(*a, "lstRecents")->isVisible()) << "no recent games yet";
}

// A name typed wrong on the command line is named as typed, not the
// working folder.
TEST_F(fenetre_accueil, nomme_le_dossier_tape_qui_n_existe_pas)
{
    auto a = ouvrir_fenetre();
    a->dire_introuvable(QStringLiteral("~/partie/mauvais"));
    EXPECT_EQ(enfant<QLabel>(*a, "lblTitre")->text(), QStringLiteral("Partie introuvable"));
    const QString message = enfant<QLabel>(*a, "lblMessage")->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("«\u00a0~/partie/mauvais\u00a0» n'existe pas\u00a0: ce n'est ni "
                                                  "un dossier ni un fichier")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("ne contient pas de partie"))) << message.toStdString();
    EXPECT_FALSE(message.contains(d("vide"))) << message.toStdString();
}

// "Quitter", Escape and the close box all end exec() with Rejected, which the
// caller turns into exit status 1.
TEST_F(fenetre_accueil, quitter_echap_et_case_de_fermeture)
{
    const std::vector<std::pair<const char*, std::function<void(accueil&)>>> facons = {
        {"Quitter", [](accueil& a) { a.findChild<QPushButton*>("btnQuitter")->click(); }},
        {"Escape", [](accueil& a) { QTest::keyClick(&a, Qt::Key_Escape); }},
        {"close box", [](accueil& a) { a.close(); }},
    };
    for (const auto& [quoi, faire] : facons) {
        auto a = ouvrir_fenetre();
        // exec() blocks, so the action is queued first and runs once the dialog's own event loop
        // starts. The init-capture of faire is there because C++17 lambdas cannot capture a
        // structured binding directly.
        QTimer::singleShot(0, a.get(), [&a, &faire = faire] { faire(*a); });
        EXPECT_EQ(a->exec(), QDialog::Rejected) << quoi;
        EXPECT_TRUE(a->dossier().isEmpty()) << quoi;
    }
    // None of the three ways out may open the chooser or add to the recent games.
    EXPECT_TRUE(departs_.isEmpty());
    EXPECT_TRUE(recents_->liste().isEmpty());
}

TEST_F(fenetre_accueil, ouvrir_une_partie_choisie)
{
    auto a = ouvrir_fenetre();
    reponses_ = {d("jeu1")};
    QTimer::singleShot(0, a.get(), [&a] { a->findChild<QPushButton*>("btnOuvrir")->click(); });
    EXPECT_EQ(a->exec(), QDialog::Accepted);
    EXPECT_EQ(a->dossier(), d("jeu1"));
    EXPECT_EQ(departs_, QStringList{d("vide")}) << "the chooser starts where the referee was";
    EXPECT_TRUE(avertissements_.isEmpty());
    EXPECT_EQ(recents_->liste(), QStringList{d("jeu1")});
}

TEST_F(fenetre_accueil, entree_ouvre_le_choix_du_dossier)
{
    auto a = ouvrir_fenetre();
    reponses_ = {d("jeu2")};
    // The key goes to the dialog and not to a button: QDialog passes Return on to its default
    // button, which is btnOuvrir.
    QTimer::singleShot(0, a.get(), [&a] { QTest::keyClick(a.get(), Qt::Key_Return); });
    EXPECT_EQ(a->exec(), QDialog::Accepted);
    EXPECT_EQ(a->dossier(), d("jeu2"));
}

TEST_F(fenetre_accueil, un_dossier_sans_partie_dit_pourquoi_et_rouvre_le_choix)
{
    auto a = ouvrir_fenetre();
    a->show();
    reponses_ = {d("vide"), d("jeu2")};
    // Called directly, without exec(), so the outcome is read from result() afterwards. The first
    // answer, vide, is refused with a warning and the chooser opens again for jeu2.
    a->ouvrir();
    EXPECT_EQ(a->result(), QDialog::Accepted);
    EXPECT_EQ(a->dossier(), d("jeu2"));
    // Both starts are the same path because the refused folder is also the one the window was
    // opened on.
    EXPECT_EQ(departs_, (QStringList{d("vide"), d("vide")}));
    ASSERT_EQ(avertissements_.size(), 1);
    EXPECT_TRUE(avertissements_[0].contains(QStringLiteral("«\u00a0%1\u00a0»").arg(d("vide"))));
    EXPECT_TRUE(avertissements_[0].contains(QStringLiteral("il n'y a pas de fichier « config.txt ».")));
    EXPECT_EQ(recents_->liste(), QStringList{d("jeu2")}) << "a folder without a game is not remembered";
}

TEST_F(fenetre_accueil, choix_annule_la_fenetre_reste)
{
    auto a = ouvrir_fenetre();
    a->show();
    reponses_ = {d("vide")}; // then the chooser is cancelled
    a->ouvrir();
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->dossier().isEmpty());
    // Two chooser calls: the first answers vide and is refused, the second finds the queue empty
    // and counts as cancelled.
    EXPECT_EQ(departs_.size(), 2);
    // The reason stays written in the window after the warning is gone.
    auto* raison = enfant<QLabel>(*a, "lblRaison");
    EXPECT_TRUE(raison->isVisible());
    EXPECT_TRUE(raison->text().contains(QStringLiteral("config.txt")));
}

TEST_F(fenetre_accueil, parties_recentes)
{
    recents_->ajouter(d("jeu1"));
    recents_->ajouter(d("jeu2"));
    auto a = ouvrir_fenetre();
    a->show();
    auto* liste = enfant<QListWidget>(*a, "lstRecents");
    ASSERT_TRUE(liste->isVisible());
    ASSERT_EQ(liste->count(), 2);
    // The game added last comes first.
    EXPECT_EQ(liste->item(0)->text(), d("jeu2"));
    EXPECT_EQ(liste->item(1)->text(), d("jeu1"));
    EXPECT_FALSE(liste->item(0)->toolTip().contains(QStringLiteral("n'existe plus")));

    // Return on a recent game opens it, and only it: no chooser.
    liste->setFocus();
    liste->setCurrentRow(1);
    QTest::keyClick(liste, Qt::Key_Return);
    EXPECT_EQ(a->result(), QDialog::Accepted);
    EXPECT_EQ(a->dossier(), d("jeu1"));
    EXPECT_TRUE(departs_.isEmpty());
    // Opening jeu1 moves it to the front without listing it twice: jeu2, jeu1 becomes jeu1, jeu2.
    EXPECT_EQ(recents_->liste(), (QStringList{d("jeu1"), d("jeu2")}));
}

TEST_F(fenetre_accueil, double_clic_sur_une_partie_recente)
{
    recents_->ajouter(d("jeu1"));
    recents_->ajouter(d("jeu2"));
    auto a = ouvrir_fenetre();
    a->show();
    // Lets the pending layout events run before the item's rectangle is measured; the clicks below
    // aim at its centre.
    QApplication::processEvents();
    auto* liste = enfant<QListWidget>(*a, "lstRecents");
    const QRect r = liste->visualItemRect(liste->item(1));
    // A double click as the platform delivers it: a click, then a second
    // press that the platform reports as a double click.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_NE(a->result(), QDialog::Accepted) << "one click only selects";
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(a->result(), QDialog::Accepted);
    EXPECT_EQ(a->dossier(), d("jeu1"));
}

TEST_F(fenetre_accueil, une_partie_recente_disparue)
{
    // SetUp makes jeu1 but no range inside it, so this entry is missing while its parent exists.
    recents_->ajouter(t_.filePath("jeu1/range"));
    auto a = ouvrir_fenetre();
    a->show();
    reponses_ = {d("jeu2")};
    auto* liste = enfant<QListWidget>(*a, "lstRecents");
    EXPECT_TRUE(liste->item(0)->toolTip().contains(QStringLiteral("(ce dossier n'existe plus)")));
    // A missing game must also stand out by its colour, not only by its tooltip.
    EXPECT_NE(liste->item(0)->foreground().color(), liste->palette().color(QPalette::Active, QPalette::Text));
    a->ouvrir_recent(liste->item(0));
    ASSERT_EQ(avertissements_.size(), 1);
    EXPECT_TRUE(avertissements_[0].contains(d("jeu1/range")));
    // The chooser opens at the nearest folder that still exists.
    EXPECT_EQ(departs_, QStringList{d("jeu1")});
    EXPECT_EQ(a->dossier(), d("jeu2"));
}

TEST_F(fenetre_accueil, partie_de_demonstration)
{
    auto a = ouvrir_fenetre();
    a->show();
    // Captured by reference, so the test changes the outcome between two clicks: empty makes the
    // offer fail, a path makes it succeed.
    QString rendre;
    a->proposer_demo([&] {
        if (rendre.isEmpty())
            return vorlan::resultat_de<QString>::echec(QStringLiteral("Partie de démonstration introuvable."));
        return vorlan::resultat_de<QString>::succes(rendre);
    });
    auto* demo = enfant<QPushButton>(*a, "btnDemo");
    ASSERT_TRUE(demo->isVisible());
    // Return must keep opening the chooser even when the demonstration is offered.
    EXPECT_FALSE(demo->isDefault());
    demo->click();
    EXPECT_EQ(avertissements_, QStringList{QStringLiteral("Partie de démonstration introuvable.")});
    EXPECT_TRUE(a->isVisible());

    rendre = d("jeu1");
    demo->click();
    EXPECT_EQ(a->result(), QDialog::Accepted);
    EXPECT_EQ(a->dossier(), d("jeu1"));
}
