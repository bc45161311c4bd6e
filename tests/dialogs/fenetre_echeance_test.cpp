// The "Échéance du tour" window on callbacks: what it shows of the turn's
// deadline, the refusal of a text as it is typed, and the buttons that only
// an outage or the referee's preview offer.
#include "dialogs/fenetre_echeance.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace vorlan;

namespace {

// Plays the game's part for the window: what it may ask or order comes through these callbacks,
// with e as the state they serve. The lambdas keep a pointer to the banc, so it must outlive the
// window and stay where it is; each test declares it first.
struct banc {
    echeance_affichee e;
    QStringList fixees;
    int appliquee = 0, apercus = 0;
    fenetre_echeance::actions actions()
    {
        fenetre_echeance::actions a;
        // Hands out a copy, so a test that changes e sees nothing move in the window until the
        // window reads again.
        a.lire = [this] { return e; };
        // Looks at the first four characters only: "demain" is refused, and a text starting with
        // 2027 passes without being parsed.
        a.verifier = [](const QString& t) {
            return t.startsWith(QLatin1String("2027")) ? resultat::succes()
                                                       : resultat::echec(QStringLiteral("L'échéance « %1 » est refusée.").arg(t));
        };
        // Adds to the history as well as noting the text, so that the next reading finds the new
        // deadline standing. The empty second date leaves the time of setting unknown.
        a.fixer = [this](const QString& t) {
            fixees << t;
            e.historique.emplace_back(QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm")), QDateTime());
            return resultat::succes();
        };
        a.appliquer = [this] { ++appliquee; };
        a.apercu = [this] { ++apercus; };
        return a;
    }
};

} // namespace

TEST(fenetre_echeance, shows_the_deadline_its_history_and_the_next_reminder_with_its_players)
{
    banc b;
    b.e.tour = 3;
    // Each pair is a deadline, then the moment it was set. The last pair is the standing deadline:
    // the title and the field take the 28th, while the 27th stays as row 0 of the history.
    b.e.historique = {{QDateTime(QDate(2027, 3, 27), QTime(18, 0)), QDateTime(QDate(2027, 3, 22), QTime(10, 5))},
                      {QDateTime(QDate(2027, 3, 28), QTime(12, 0)), QDateTime()}};
    b.e.prochain_rappel = QDateTime(QDate(2027, 3, 27), QTime(12, 0));
    b.e.destinataires = {QStringLiteral("Jean"), QStringLiteral("Zoé")};
    fenetre_echeance f(b.actions());
    EXPECT_EQ(f.findChild<QLabel*>("titre")->text(),
              QStringLiteral("Tour 3 : les ordres sont attendus avant le dimanche 28 mars 2027 à 12 h 00."));
    EXPECT_EQ(f.rappel()->text(), QStringLiteral("Prochain rappel le samedi 27 mars 2027 à 12 h 00, à Jean, Zoé."));
    ASSERT_EQ(f.historique()->count(), 2);
    EXPECT_EQ(f.historique()->item(0)->text(),
              QStringLiteral("samedi 27 mars 2027 à 18 h 00 (fixée le lundi 22 mars 2027 à 10 h 05)"));
    EXPECT_EQ(f.saisie()->text(), QStringLiteral("2027-03-28 12:00")); // the standing one, to edit
    // isHidden, not isVisible: the window is never shown here, so isVisible would be false for
    // every child, offered or not.
    EXPECT_TRUE(f.findChild<QPushButton*>("appliquer")->isHidden());
    EXPECT_TRUE(f.findChild<QPushButton*>("apercu")->isHidden());
}

TEST(fenetre_echeance, a_text_refused_says_why_and_cannot_be_set)
{
    banc b;
    b.e.tour = 1;
    fenetre_echeance f(b.actions());
    EXPECT_EQ(f.findChild<QLabel*>("titre")->text(), QStringLiteral("Tour 1 : aucune échéance n'est fixée."));
    auto* fixer = f.findChild<QPushButton*>("fixer");
    // setText sends no key events, so the check has to follow the text's change itself, not the
    // typing.
    f.saisie()->setText(QStringLiteral("demain"));
    EXPECT_EQ(f.raison()->text(), QStringLiteral("L'échéance « demain » est refusée."));
    EXPECT_FALSE(fixer->isEnabled());
    f.saisie()->setText(QStringLiteral("2027-03-28 12:00"));
    EXPECT_TRUE(f.raison()->text().isEmpty());
    ASSERT_TRUE(fixer->isEnabled());
    // Return in the field sets it once, through the default button.
    f.show();
    QTest::keyClick(f.saisie(), Qt::Key_Return);
    // Compares the whole list: if Return reached both the field and the default button, the text
    // would be there twice.
    EXPECT_EQ(b.fixees, QStringList{QStringLiteral("2027-03-28 12:00")});
    EXPECT_EQ(f.historique()->count(), 1);
    EXPECT_TRUE(f.findChild<QLabel*>("titre")->text().contains(QStringLiteral("dimanche 28 mars 2027")));
    // The standing deadline again is no change: not set a second time.
    EXPECT_FALSE(fixer->isEnabled());
    // This refusal is the window's own, since the verifier accepts any text starting with 2027.
    EXPECT_EQ(f.raison()->text(), QStringLiteral("C'est l'échéance du tour."));
    // Called directly, past the disabled button, it must still refuse, and fixees stays at one.
    EXPECT_FALSE(f.fixer());
    EXPECT_EQ(b.fixees.size(), 1);
}

TEST(fenetre_echeance, an_outage_and_the_preview_each_offer_their_button)
{
    banc b;
    b.e.tour = 2;
    b.e.historique = {{QDateTime(QDate(2027, 3, 28), QTime(12, 0)), QDateTime()}};
    b.e.panne = true;
    fenetre_echeance f(b.actions());
    auto* appliquer = f.findChild<QPushButton*>("appliquer");
    auto* apercu = f.findChild<QPushButton*>("apercu");
    EXPECT_FALSE(appliquer->isHidden());
    EXPECT_TRUE(apercu->isHidden());
    EXPECT_TRUE(f.findChild<QLabel*>("retard")->text().contains(QStringLiteral("sans que le courrier soit relevé")));
    // Changed before the click, because the window reads the state again right after applying;
    // appliquer itself only counts.
    b.e.panne = false;
    b.e.apercu = true;
    b.e.applique = QStringLiteral("Échéance passée : règle « aperçu de l'arbitre » appliquée à Brutus.");
    appliquer->click(); // applies, then reads again
    EXPECT_EQ(b.appliquee, 1);
    EXPECT_TRUE(appliquer->isHidden());
    EXPECT_FALSE(apercu->isHidden());
    // The same label now carries the text of what was applied in place of the outage warning.
    EXPECT_EQ(f.findChild<QLabel*>("retard")->text(), b.e.applique);
    apercu->click();
    EXPECT_EQ(b.apercus, 1);
}

TEST(fenetre_echeance, a_past_deadline_is_said_past_and_a_new_one_is_offered_a_week_on)
{
    banc b;
    b.e.tour = 4;
    b.e.historique = {{QDateTime(QDate(2020, 3, 28), QTime(12, 0)), QDateTime()}};
    b.e.passee = true;
    fenetre_echeance f(b.actions());
    EXPECT_EQ(f.findChild<QLabel*>("titre")->text(),
              QStringLiteral("Tour 4 : l'échéance du samedi 28 mars 2020 à 12 h 00 est passée."));
    EXPECT_TRUE(f.rappel()->text().isEmpty());
    // The week runs from today at noon, not from the old deadline: 28 March 2020 plus seven days
    // would be past as well.
    EXPECT_EQ(f.saisie()->text(),
              QDateTime(QDate::currentDate().addDays(7), QTime(12, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}
