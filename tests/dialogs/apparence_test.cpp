// Every window laid out at its own size: no label, button or option cut,
// nothing outside the window. Set VORLAN_DIALOGS_PNG to a folder to also get
// a picture of each window there, for a look by eye.
#include "dialogs/Encore.h"
#include "dialogs/accueil.h"
#include "dialogs/alea.h"
#include "dialogs/dossiers_recents.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmWait.h"
#include "dialogs/frmhelp.h"
#include "model/generateur.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Shows the window and runs the pending events first, since geometry is only settled once the
// layout has been applied.
void verifier(QWidget& w, const char* nom)
{
    w.show();
    QApplication::processEvents();
    const QRect dedans = w.rect();
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // A child's geometry is relative to its parent, so only direct children can be compared
        // with the window's rectangle. In a window 200 wide, a child at x = 180 with width 40
        // reaches 219 and fails.
        if (!c->isVisible() || c->parentWidget() != &w)
            continue;
        const std::string quoi = std::string(nom) + "/" + c->objectName().toStdString();
        EXPECT_TRUE(dedans.contains(c->geometry())) << quoi;
        auto* l = qobject_cast<QLabel*>(c);
        // A wrapped label has no single right width: what matters is whether its height holds the
        // lines its text takes at the width it was given.
        if (l && l->wordWrap()) {
            EXPECT_GE(c->height(), l->heightForWidth(c->width())) << quoi;
        } else if (l || qobject_cast<QAbstractButton*>(c)) {
            EXPECT_GE(c->width(), c->sizeHint().width()) << quoi;
            EXPECT_GE(c->height(), c->minimumSizeHint().height()) << quoi;
        } else if (qobject_cast<QLineEdit*>(c) || qobject_cast<QPlainTextEdit*>(c)) {
            // An input field can scroll its text, so it is not held to its preferred width, only
            // to a usable minimum.
            EXPECT_GE(c->height(), c->minimumSizeHint().height()) << quoi;
            EXPECT_GE(c->width(), 40) << quoi;
        }
    }
    const QByteArray dossier = qgetenv("VORLAN_DIALOGS_PNG");
    if (!dossier.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dossier));
        w.grab().save(QDir(QString::fromLocal8Bit(dossier)).filePath(QString::fromLatin1(nom) + ".png"));
    }
}

} // namespace

TEST(apparence, rien_n_est_coupe)
{
    vorlan::generateur g(5);
    {
        vorlan::alea a(g);
        a.lancer(20);
        a.lancer(3);
        verifier(a, "alea");
    }
    {
        vorlan::frmhelp h;
        verifier(h, "frmhelp");
    }
    {
        vorlan::Encore e;
        verifier(e, "Encore");
    }
    {
        vorlan::frmAbout a;
        verifier(a, "frmAbout");
    }
    {
        vorlan::frmWait w;
        verifier(w, "frmWait");
        // The same window is checked again after its text changes, under another name so that the
        // second picture does not overwrite the first.
        w.renommer(QStringLiteral("Export de l'image du plateau"));
        verifier(w, "frmWait_renommer");
    }
    {
        QTemporaryDir t;
        vorlan::dossiers_recents recents(t.filePath(QStringLiteral("reglages.ini")));
        // Refuses whatever folder it is given, so the paths below need not exist on the machine
        // running the test.
        const auto pas_de_jeu = [](const QString&) { return QStringLiteral("pas de « config.txt »"); };
        {
            // Checked while the recent list is still empty; the entries added next make the second
            // window show its list, with long paths and the demonstration button as well.
            vorlan::accueil a(QStringLiteral("/home/arbitre"), pas_de_jeu, recents);
            verifier(a, "frmAccueil");
        }
        for (const char* d : {"/home/arbitre/parties/Tournoi d'hiver", "/home/arbitre/parties/Course du désert",
                              "/media/clef/Vorlan/partie-par-correspondance-numero-12"})
            recents.ajouter(QString::fromUtf8(d));
        vorlan::accueil a(QStringLiteral("/home/arbitre/Documents/un dossier au nom assez long pour la ligne"),
                          pas_de_jeu, recents);
        a.proposer_demo([] { return vorlan::resultat_de<QString>::succes(QStringLiteral("/home/arbitre/demo")); });
        verifier(a, "frmAccueil_recents");
    }
}
