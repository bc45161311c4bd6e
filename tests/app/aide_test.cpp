// The quick help tells the truth: every key it names does what the key map
// and the menus make it do, and every key of the key map is in it.
#include "app/vorlan.h"
#include "dialogs/frmhelp.h"
#include "fixture.h"
#include "manoeuvres/touches.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QRegularExpression>

using namespace vorlan;
using vorlan::test::jeu_test;

namespace {

// An index above 0 is appended in parentheses, so command "mnu_zoomx" with index 2 gives
// "mnu_zoomx(2)", while index 0 leaves the bare name. The length is passed to fromLatin1
// explicitly, so the conversion does not rely on a terminating zero.
QString nom_action(const action_touche& a)
{
    const QString nom = QString::fromLatin1(a.commande.data(), static_cast<int>(a.commande.size()));
    return a.index > 0 ? QStringLiteral("%1(%2)").arg(nom).arg(a.index) : nom;
}

// Searches the window's descendants at every depth and returns the first match, or null when no
// action carries the shortcut. Pass a non-empty sequence: an empty one equals the shortcut of any
// action that has none.
QAction* action_du_raccourci(Vorlan& w, const QKeySequence& k)
{
    for (QAction* a : w.findChildren<QAction*>())
        if (a->shortcut() == k)
            return a;
    return nullptr;
}

} // namespace

TEST(aide, every_key_of_the_help_does_what_it_says)
{
    jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    // Exactly one letter between two leading spaces and one space, so "  echap " and "
    // Alt-Backspace " fall through to the later branches.
    const QRegularExpression lettre(QStringLiteral("^  ([A-Za-z]) \\S"));
    const QRegularExpression controle(QStringLiteral("^  \\^([A-Z]) = "));
    int lettres = 0, controles = 0, autres = 0;
    // Case matters here: "a" and "A" are separate entries, as they are separate key codes for
    // touche.
    QSet<QChar> vues;
    for (const QString& ligne : frmhelp::lignes()) {
        SCOPED_TRACE(ligne.toStdString());
        if (const auto m = lettre.match(ligne); m.hasMatch()) {
            const QChar c = m.captured(1).at(0);
            const action_touche a = touche(c.unicode());
            ASSERT_EQ(a.type, action_touche::genre::commande);
            EXPECT_NE(w->action(nom_action(a)), nullptr) << nom_action(a).toStdString();
            vues.insert(c);
            ++lettres;
        } else if (const auto m = controle.match(ligne); m.hasMatch()) {
            const QKeySequence k(QStringLiteral("Ctrl+") + m.captured(1));
            QAction* a = action_du_raccourci(*w, k);
            ASSERT_NE(a, nullptr) << "no menu item on " << k.toString().toStdString();
            EXPECT_TRUE(a->objectName().startsWith(QStringLiteral("mnu_")));
            ++controles;
        } else if (ligne.startsWith(QStringLiteral("  1-6 "))) {
            for (int d = 1; d <= 6; ++d) {
                // The digit's character code is what touche receives: d = 3 passes '3' and must
                // come back with valeur 3.
                const action_touche a = touche('0' + d);
                EXPECT_EQ(a.type, action_touche::genre::difficulte);
                EXPECT_EQ(a.valeur, d);
            }
            ++autres;
        } else if (ligne.startsWith(QStringLiteral("  espace "))) {
            EXPECT_EQ(touche(' ').type, action_touche::genre::lignes_de_tir);
            ++autres;
        } else if (ligne.startsWith(QStringLiteral("  echap "))) {
            EXPECT_EQ(touche(27).type, action_touche::genre::minimiser);
            ++autres;
        } else if (ligne.startsWith(QStringLiteral("  Alt-Backspace "))) {
            EXPECT_EQ(action_du_raccourci(*w, QKeySequence(Qt::ALT | Qt::Key_Backspace)),
                      w->action(QStringLiteral("mnu_undo")));
            ++autres;
        }
    }
    // A help line that fits no branch is skipped silently by the loop, so these totals are what
    // catches a reworded or lost line. They count lines, not distinct keys, and must be updated
    // along with the help text.
    EXPECT_EQ(lettres, 15);
    EXPECT_EQ(controles, 8);
    EXPECT_EQ(autres, 4);
    // And the other way: every letter the key map knows is in the help.
    for (int c = 'A'; c <= 'z'; ++c) {
        // The range from 'A' to 'z' also holds six punctuation characters, '[' to '`', which are
        // dropped here.
        if (!QChar(c).isLetter())
            continue;
        if (touche(c).type == action_touche::genre::commande) {
            EXPECT_TRUE(vues.contains(QChar(c))) << "key " << char(c) << " missing from the help";
        }
    }
}
