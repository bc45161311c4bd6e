/*
 * Checks the dice window at three levels: exact results from forced draws, the shape of results
 * from the real generator through clicks, and the life of the single shared window. A forced draw
 * r in [0, 1) gives the face floor(6r) + 1, and a throw appears as one line at the head of the
 * history, with the sum in Text2 and the number of dice in Text3. Throws reseed the generator, so
 * tests with real draws check form and bounds, not exact faces.
 */
#include "dialogs/alea.h"
#include "model/generateur.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <vector>

using vorlan::alea;
using vorlan::generateur;

namespace {

// Hands out the given draws in turn and counts the reseeds.
struct tirage_force {
    // Read with at(), so a throw that takes more draws than planned raises an exception instead of
    // reading past the end.
    std::vector<double> valeurs;
    std::size_t suivant = 0;
    int reseeds = 0;

    // Both lambdas hold this object's address: it must stay in place and alive for as long as the
    // window may throw.
    void brancher(alea& a)
    {
        a.set_tirage([this] { ++reseeds; }, [this] { return valeurs.at(suivant++); });
    }
};

// A deleteLater() is carried out only when control returns to a suitable event loop, and a plain
// processEvents() does not do it. Sending the DeferredDelete events by hand makes the deletion
// happen here, for every waiting object.
void vider_suppressions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class T> T* enfant(QWidget* w, const QString& nom)
{
    T* c = w->findChild<T*>(nom);
    EXPECT_NE(c, nullptr) << nom.toStdString();
    return c;
}

} // namespace

TEST(alea, trois_des_forces_donnent_la_ligne_attendue)
{
    generateur g(1);
    alea a(g);
    // 0.5 × 6 = 3 gives 4, 0.2 × 6 = 1.2 gives 2 and 0.9 × 6 = 5.4 gives 6, for a sum of 12.
    tirage_force t{{0.5, 0.2, 0.9}};
    t.brancher(a);

    const QString ligne = a.lancer(3);
    EXPECT_EQ(ligne, QStringLiteral("Résultat des 3 dés : 4 2 6  = 12"));
    // historique() ends its lines with "\r\n", while the text box gives back "\n", hence the two
    // forms expected in this test.
    EXPECT_EQ(a.historique(), ligne + QStringLiteral("\r\n"));
    // One reseed for the throw, not one for each of its three dice.
    EXPECT_EQ(t.reseeds, 1);
    EXPECT_EQ(enfant<QLineEdit>(&a, "Text2")->text(), QStringLiteral("12"));
    EXPECT_EQ(enfant<QLineEdit>(&a, "Text3")->text(), QStringLiteral("3"));
    EXPECT_TRUE(enfant<QPlainTextEdit>(&a, "Text1")->toPlainText().startsWith(ligne + QLatin1Char('\n')));
}

TEST(alea, un_de_la_somme_est_le_de)
{
    generateur g(1);
    alea a(g);
    tirage_force t{{0.7}};
    t.brancher(a);
    EXPECT_EQ(a.lancer(1), QStringLiteral("Résultat des 1 dés : 5  = 5"));
    EXPECT_EQ(enfant<QLineEdit>(&a, "Text2")->text(), QStringLiteral("5"));
    EXPECT_EQ(enfant<QLineEdit>(&a, "Text3")->text(), QStringLiteral("1"));
}

TEST(alea, faces_aux_bornes_du_tirage)
{
    struct cas {
        double r;
        int de;
    };
    // The pairs 1e-9 either side of 1/6 and 5/6 pin where a face changes: just under 1/6 is still
    // 1, just over is 2.
    const cas table[] = {
        {0.0, 1},           {1.0 / 6 - 1e-9, 1}, {1.0 / 6 + 1e-9, 2}, {0.5, 4},
        {5.0 / 6 - 1e-9, 5}, {5.0 / 6 + 1e-9, 6},
        // The largest double below 1 is still a six, not a seven.
        {0.99999999999999989, 6},
    };
    generateur g(1);
    alea a(g);
    for (const cas& c : table) {
        tirage_force t{{c.r}};
        // Replaces the lambdas of the previous round, whose tirage_force is already destroyed. No
        // throw happens in between.
        t.brancher(a);
        // A single arg() fills both "%1" marks, which suits one die: face and sum are the same
        // number.
        EXPECT_EQ(a.lancer(1), QStringLiteral("Résultat des 1 dés : %1  = %1").arg(c.de)) << c.r;
    }
}

TEST(alea, deux_lancers_le_plus_recent_en_tete)
{
    generateur g(1);
    alea a(g);
    // The first throw takes 0.0 and 0.99 (faces 1 and 6), the second goes on with 0.4 (2.4, so
    // face 3).
    tirage_force t{{0.0, 0.99, 0.4}};
    t.brancher(a);
    const QString premier = a.lancer(2);
    const QString second = a.lancer(1);
    EXPECT_EQ(premier, QStringLiteral("Résultat des 2 dés : 1 6  = 7"));
    EXPECT_EQ(second, QStringLiteral("Résultat des 1 dés : 3  = 3"));
    EXPECT_EQ(a.historique(), second + QStringLiteral("\r\n") + premier + QStringLiteral("\r\n"));
    EXPECT_EQ(enfant<QPlainTextEdit>(&a, "Text1")->toPlainText(),
              second + QLatin1Char('\n') + premier + QLatin1Char('\n'));
    EXPECT_EQ(enfant<QLineEdit>(&a, "Text2")->text(), QStringLiteral("3"));
    EXPECT_EQ(t.reseeds, 2);
}

TEST(alea, vingt_des_avec_le_vrai_generateur_en_cliquant)
{
    generateur g;
    alea a(g);
    a.show();
    // Buttons are numbered from 0, so index 19 throws 20 dice.
    auto* b = enfant<QRadioButton>(&a, "Option1(19)");
    ASSERT_NE(b, nullptr);
    for (int essai = 0; essai < 50; ++essai) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(b->isChecked()); // cleared so the same roll is one click away
        // The newest line comes first, so the first section is the throw just made.
        const QString ligne = a.historique().section(QStringLiteral("\r\n"), 0, 0);
        // Each die is followed by a space and the sum by its own " = ", which makes the double
        // space before the equals sign.
        const QRegularExpression forme(QStringLiteral("^Résultat des 20 dés : ((?:[1-6] ){20}) = (\\d+)$"));
        const auto m = forme.match(ligne);
        ASSERT_TRUE(m.hasMatch()) << ligne.toStdString();
        int somme = 0;
        const QStringList des = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(des.size(), 20);
        for (const QString& d : des)
            somme += d.toInt();
        EXPECT_EQ(m.captured(2).toInt(), somme);
        EXPECT_GE(somme, 20);
        EXPECT_LE(somme, 120);
        EXPECT_EQ(enfant<QLineEdit>(&a, "Text2")->text().toInt(), somme);
        EXPECT_EQ(enfant<QLineEdit>(&a, "Text3")->text(), QStringLiteral("20"));
    }
    // One line per click: clearing the button must neither throw again nor block the next throw.
    EXPECT_EQ(a.historique().count(QStringLiteral("\r\n")), 50);
}

TEST(alea, chaque_bouton_lance_son_nombre_de_des_et_se_vide)
{
    generateur g(7);
    alea a(g);
    a.show();
    for (int k = 0; k < 20; ++k) {
        auto* b = enfant<QRadioButton>(&a, QStringLiteral("Option1(%1)").arg(k));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::number(k + 1) + QStringLiteral(" D"));
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(b->isChecked());
        // The dice are not forced here, so only the start of the newest line can be compared.
        EXPECT_TRUE(a.historique().startsWith(QStringLiteral("Résultat des %1 dés : ").arg(k + 1)));
        EXPECT_EQ(enfant<QLineEdit>(&a, "Text3")->text(), QString::number(k + 1));
    }
}

TEST(alea, boutons_en_deux_colonnes_de_dix)
{
    generateur g(1);
    alea a(g);
    a.show();
    // pos() is relative to the parent, so these comparisons take the buttons as sharing one.
    auto pos = [&](int k) { return enfant<QRadioButton>(&a, QStringLiteral("Option1(%1)").arg(k))->pos(); };
    for (int k = 0; k < 20; ++k) {
        const int colonne = k / 10;
        // Each button lines up with the head of its column: k = 13 is in column 1 and is compared
        // with button 10.
        EXPECT_EQ(pos(k).x(), pos(colonne * 10).x()) << k;
        if (k % 10 > 0) {
            EXPECT_GT(pos(k).y(), pos(k - 1).y()) << k;
        } else {
            EXPECT_EQ(pos(k).y(), pos(0).y()) << k;
        }
    }
    EXPECT_GT(pos(10).x(), pos(0).x());
}

TEST(alea, commandes_et_zones)
{
    generateur g(1);
    alea a(g);
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Alea"));
    EXPECT_EQ(a.size(), QSize(448, 311));
    EXPECT_EQ(enfant<QPushButton>(&a, "Command1")->text(), QStringLiteral("Alea jacta est"));
    auto* t1 = enfant<QPlainTextEdit>(&a, "Text1");
    EXPECT_TRUE(t1->isReadOnly());
    EXPECT_EQ(t1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(t1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(t1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(a.historique().isEmpty());
    EXPECT_TRUE(t1->toPlainText().isEmpty());
}

TEST(alea, une_ligne_de_vingt_des_se_lit_entiere)
{
    generateur g(7);
    alea a(g);
    a.show();
    const QString ligne = a.lancer(20);
    auto* t1 = enfant<QPlainTextEdit>(&a, "Text1");
    // The wrapping and the scroll range are known only once the shown window has been laid out.
    QCoreApplication::processEvents();
    // Wrapped inside the box: nothing to scroll sideways, every die on screen.
    EXPECT_EQ(t1->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(t1->toPlainText().trimmed(), ligne);
    EXPECT_GE(t1->document()->lineCount(), 2); // the line wraps
    // The long line must wrap rather than widen the window.
    EXPECT_EQ(a.size(), QSize(448, 311));
}

TEST(alea, rouvrir_apres_fermeture_vide_l_historique)
{
    generateur g(3);
    QWidget principale;
    alea* a = alea::ouvrir(g, &principale);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->isModal());
    a->lancer(4);
    a->lancer(2);

    // Opening it again while open brings the same window with its history.
    EXPECT_EQ(alea::ouvrir(g, &principale), a);
    EXPECT_EQ(a->historique().count(QStringLiteral("\r\n")), 2);

    // A QPointer turns null when its object is deleted, so the deletion can be observed without
    // touching freed memory.
    QPointer<alea> ancien(a);
    QTest::mouseClick(enfant<QPushButton>(a, "Command1"), Qt::LeftButton);
    // Closing gives up the shared instance at once, although the object itself still waits for its
    // deferred deletion.
    EXPECT_EQ(alea::instance(), nullptr);
    // Reopened before the old window is gone: still a new, empty one.
    alea* b = alea::ouvrir(g, &principale);
    // The old window has not been deleted yet, so its address cannot have been reused and the
    // comparison means something.
    EXPECT_NE(b, ancien.data());
    EXPECT_TRUE(b->historique().isEmpty());
    EXPECT_TRUE(enfant<QPlainTextEdit>(b, "Text1")->toPlainText().isEmpty());
    vider_suppressions();
    EXPECT_TRUE(ancien.isNull()); // the closed window was unloaded
    // The late destruction of the old window must not clear the instance, which by now is b.
    EXPECT_EQ(alea::instance(), b);
    b->close();
    vider_suppressions();
    EXPECT_EQ(alea::instance(), nullptr);
}

TEST(alea, le_lancer_resseme_le_generateur_donne)
{
    // Two generators on the same seed: the roller draws one die from g after
    // reseeding it, so g must not simply be one draw ahead of the witness.
    generateur g(42);
    generateur temoin(42);
    QWidget principale;
    alea* a = alea::ouvrir(g, &principale);
    a->lancer(1);
    // Skips the one draw the throw took. Without a reseed both generators would now be in step and
    // the four pairs below would all be equal.
    temoin();
    bool different = false;
    // |= does not short-circuit, so both generators advance on every round, and one differing pair
    // is enough.
    for (int i = 0; i < 4; ++i)
        different |= g() != temoin();
    EXPECT_TRUE(different);
    a->close();
    vider_suppressions();
}
