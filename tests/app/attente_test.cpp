// The wait box of an opening: none for a quick one, before the board or
// after; shown for one that lasts; shown at once for other slow work.
#include "fixture.h"

#include "dialogs/frmWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <chrono>

namespace vorlan::test {
namespace {

// The texts of the wait box each time it shows.
class montres : public QObject {
public:
    // Filtering on the application object catches the box whichever window creates it and however
    // late, with no pointer to it needed beforehand.
    montres() { qApp->installEventFilter(this); }
    ~montres() override { qApp->removeEventFilter(this); }
    QStringList textes;

protected:
    // The text is read at the moment of the Show event, so it must be set before the box is shown.
    // Returning false lets the event go on to its receiver.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<frmWait*>(o))
                textes << w->texte();
        return false;
    }
};

// A window ready to open a game, with the delay set before any opening starts. Messages are
// swallowed, while a question fails the test and is answered with false, so that nothing waits for
// a user.
std::unique_ptr<Vorlan> fenetre(std::chrono::milliseconds delai)
{
    auto w = std::make_unique<Vorlan>();
    w->delai_attente_ouverture = delai;
    w->regler_separateur(QLatin1Char('.'));
    w->signaler = [](const QString&) {};
    w->repondre = [](const QString& prompt, const QString&) {
        ADD_FAILURE() << "unexpected question: " << prompt.toStdString();
        return false;
    };
    return w;
}

// A box that was never created counts as not visible.
bool visible(Vorlan& w)
{
    auto* b = w.findChild<frmWait*>(QStringLiteral("frmWait"));
    return b && b->isVisible();
}

TEST(attente, an_opening_shows_its_wait_box_only_past_the_delay)
{
    using namespace std::chrono_literals;
    const QString image = QStringLiteral("Patientez le temps de charger l'image board.png");
    struct cas {
        const char* nom;
        // One hour cannot elapse during the test, and zero is over at once, so the outcome does
        // not hang on the machine's speed.
        std::chrono::milliseconds delai;
        bool en_fond; // read on a thread as at start-up, or by "Ouvrir une partie"
        bool montree;
    };
    const cas table[] = {
        {"quick, read here", 1h, false, false},
        {"quick, read on a thread", 1h, true, false},
        {"past the delay, read here", 0ms, false, true},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        jeu_test game;
        // Declared before the window, so the filter is in place throughout the opening and is
        // destroyed after the window.
        montres vues;
        auto w = fenetre(c.delai);
        if (c.en_fond) {
            lecture_en_fond l(QString(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt"));
            ASSERT_TRUE(w->ouvrir(l));
        } else {
            ASSERT_TRUE(w->ouvrir(QString(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
        }
        w->show();
        w->Resize();
        // Runs the events still pending, so that a box shown late, after the board, is recorded
        // too.
        QApplication::processEvents();
        ASSERT_EQ(w->le_jeu().voitures.Count(), 2);
        if (!c.montree) {
            EXPECT_TRUE(vues.textes.isEmpty()) << vues.textes.join(" | ").toStdString();
            // Stricter than hidden: a quick opening must not even create the box.
            EXPECT_EQ(w->findChild<frmWait*>(QStringLiteral("frmWait")), nullptr);
            continue;
        }
        ASSERT_FALSE(vues.textes.isEmpty());
        // Only the first text is fixed; others may follow it.
        EXPECT_EQ(vues.textes.front(), image);
        EXPECT_FALSE(visible(*w)) << "closed once the game is open";
    }
}

TEST(attente, other_slow_work_shows_the_box_at_once)
{
    using namespace std::chrono_literals;
    jeu_test game;
    // With an hour's delay, a box that appears on the zoom shows that this delay does not hold
    // back work done after the opening.
    auto w = fenetre(1h);
    ASSERT_TRUE(w->demarrer(QStringLiteral("cars.txt decors.txt")));
    w->show();
    w->Resize();
    QApplication::processEvents(); // the opening is over
    // Installed only now, so the list holds nothing from the opening.
    montres vues;
    trigger(*w, "mnu_zoomx(2)");
    // This is the text reconstruire passes to attente when the zoom change rebuilds the persistent
    // layer.
    EXPECT_TRUE(vues.textes.contains(QStringLiteral("Patientez le temps de redimentionner l'image")))
        << vues.textes.join(" | ").toStdString();
}

} // namespace
} // namespace vorlan::test
