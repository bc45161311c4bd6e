#include "dialogs/frmhelp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using vorlan::frmhelp;

namespace {

// The quick help as the user must read it, line by line.
const char* const attendu[] = {
    "Touches rapides pour manipuler les engins :",
    "",
    "Les actions de la souris",
    "click sélectionne le véhicule le plus proche",
    "shift+glisser, déplace le véhicule sur le centre de la souris",
    "shift+glisser droit, tourne le véhicule suivant la difficulté (Pivot)",
    " si difficulté est 1 ou 4 tourne autour de son centre",
    " si difficulté est 2 arriere gauche fixe",
    " si difficulté est 3 arriere droite fixe",
    " si difficulté est 5 avant gauche fixe",
    " si difficulté est 6 avant droite fixe",
    "",
    "Les actions réelles",
    "  1-6 choisi la difficulté pour les déplacements ci dessous",
    "  s avancer de 1",
    "  z avancer de x/4",
    "  q tourner à gauche",
    "  d tourner à droite",
    "  w drift gauche",
    "  c drift droit",
    "  x reculer 1/2",
    "  W début tonneau/arret urgence gauche",
    "  C début tonneau/arret urgence droite",
    "  X début tonneau aléatoire",
    "  Q Décrochage virage gauche",
    "  D Décrochage virage droite",
    "  E toupie a droite",
    "  A toupie a gauche",
    "  Z toupie aléatoire",
    "  espace tracer les lignes de tir",
    "",
    "Les controles : déplacements décomposés",
    "  ^Q = rotation gauche 15°",
    "  ^D = rotation droite 15°",
    "  ^A = rotation gauche -15°",
    "  ^E = rotation droite -15°",
    "  ^W = décalage gauche 1/4",
    "  ^C = décalage droite 1/4",
    "  ^S = avancer de 1",
    "  ^X = reculer de 1/2",
    "",
    "Diverses touches",
    "  echap : minimise la fenetre",
    "  Alt-Backspace : undo sur le véhicule courant",
    "",
    "Fonctions diverses :",
    "  calcul des distances de tir : selectionner l'option, clicker le point de départ, le "
    "déplacement indique la distance dans la barre de titre",
};

QString joindre(const QString& fin)
{
    QString s;
    for (const char* l : attendu)
        s += QString::fromUtf8(l) + fin;
    return s;
}

int fenetres_d_aide()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmhelp*>(w) && w->isVisible())
            ++n;
    return n;
}

void vider_suppressions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(frmhelp, les_47_lignes_exactement)
{
    static_assert(std::size(attendu) == 47);
    frmhelp h;
    EXPECT_EQ(h.texte(), joindre(QStringLiteral("\r\n")));
    auto* t = h.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(t, nullptr);
    // Shown with plain line breaks, one per line.
    EXPECT_EQ(t->toPlainText(), joindre(QStringLiteral("\n")));
    EXPECT_EQ(t->document()->blockCount(), 48); // 47 lines and the empty one after the last break
    EXPECT_EQ(frmhelp::lignes().size(), 47);
}

TEST(frmhelp, fenetre_fixe_non_modale)
{
    frmhelp h;
    EXPECT_EQ(h.windowTitle(), QStringLiteral("Les shortcuts que tu adores"));
    EXPECT_FALSE(h.isModal());
    EXPECT_EQ(h.minimumSize(), QSize(382, 237));
    EXPECT_EQ(h.maximumSize(), QSize(382, 237));
    EXPECT_FALSE(h.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(h.windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* t = h.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isReadOnly());
    EXPECT_EQ(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto* ok = h.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
}

TEST(frmhelp, ouvrir_deux_fois_montre_une_fenetre)
{
    QWidget principale;
    principale.show();
    frmhelp* a = frmhelp::ouvrir(&principale);
    frmhelp* b = frmhelp::ouvrir(&principale);
    EXPECT_EQ(a, b);
    EXPECT_EQ(fenetres_d_aide(), 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->texte(), joindre(QStringLiteral("\r\n"))); // the lines once
    // The main window stays usable.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    frmhelp::fermer();
    EXPECT_EQ(frmhelp::instance(), nullptr);
    EXPECT_EQ(fenetres_d_aide(), 0);
    frmhelp::fermer(); // closing when closed does nothing
}

TEST(frmhelp, entree_echap_et_ok_la_ferment)
{
    struct cas {
        const char* nom;
        std::function<void(frmhelp*)> geste;
    };
    const cas table[] = {
        {"Entree", [](frmhelp* h) { QTest::keyClick(h, Qt::Key_Return); }},
        {"Echap", [](frmhelp* h) { QTest::keyClick(h, Qt::Key_Escape); }},
        {"OK", [](frmhelp* h) {
             QTest::mouseClick(h->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
         }},
        {"case de fermeture", [](frmhelp* h) { h->close(); }},
    };
    for (const cas& c : table) {
        QPointer<frmhelp> h = frmhelp::ouvrir();
        ASSERT_TRUE(h->isVisible()) << c.nom;
        c.geste(h);
        EXPECT_FALSE(h && h->isVisible()) << c.nom;
        EXPECT_EQ(frmhelp::instance(), nullptr) << c.nom;
        vider_suppressions();
        EXPECT_TRUE(h.isNull()) << c.nom << ": closed but not unloaded";
    }
}

TEST(frmhelp, rouverte_elle_est_rechargee)
{
    QPointer<frmhelp> a = frmhelp::ouvrir();
    a->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->setPlainText(QStringLiteral("abimé"));
    a->close();
    frmhelp* b = frmhelp::ouvrir();
    EXPECT_NE(b, a.data());
    EXPECT_EQ(b->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText(),
              joindre(QStringLiteral("\n")));
    frmhelp::fermer();
    vider_suppressions();
    EXPECT_TRUE(a.isNull());
}
