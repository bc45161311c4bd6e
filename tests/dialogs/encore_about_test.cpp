/*
 * Checks the versions window and the about box, both their widgets and the text or actions behind
 * them. The history is parsed line by line as dated blocks and is also asked for at chosen version
 * numbers, so the tests do not rest on the current build alone. The about box looks for a system
 * information program by name in given folders, starts it through a replaceable launcher and
 * reports failure through a replaceable message. Most tests record those calls; the last ones run
 * the default launcher and the default message box for real. Modal dialogs are driven by timers
 * set before the blocking call.
 */
#include "dialogs/Encore.h"
#include "dialogs/frmAbout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <vector>

using vorlan::Encore;
using vorlan::frmAbout;

namespace {

// Runs exec() on the dialog, closing it from inside its own event loop, and
// reports whether it was the modal widget while it ran.
bool modal_pendant_exec(QDialog& d)
{
    bool modal = false;
    // Queued first because exec() blocks. The lambda runs inside the dialog's loop, records the
    // state there and ends the loop with accept().
    QTimer::singleShot(0, &d, [&] {
        modal = d.isVisible() && QApplication::activeModalWidget() == &d;
        d.accept();
    });
    d.exec();
    return modal;
}

// "22 décembre 2026" at the start of a line, as a date.
QDate date_en_tete(const QString& ligne)
{
    static const QStringList mois = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                     "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    // Anchored at the start only, so the rest of the line is free: "22 décembre 2026 : version
    // 1.1.0" still gives its date.
    static const QRegularExpression forme(QStringLiteral("^(\\d{1,2}) (\\S+) (\\d{4})"));
    const auto m = forme.match(ligne);
    // A default QDate is invalid, which is how callers tell a line without a date. An impossible
    // day such as "31 février 2026" also ends up invalid, through QDate itself.
    if (!m.hasMatch() || !mois.contains(m.captured(2)))
        return {};
    return QDate(m.captured(3).toInt(), mois.indexOf(m.captured(2)) + 1, m.captured(1).toInt());
}

} // namespace

TEST(Encore, fenetre_modale_et_ses_zones)
{
    QWidget principale;
    Encore e(&principale);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Versions"));
    EXPECT_TRUE(e.isModal());
    EXPECT_EQ(e.size(), QSize(504, 488));
    EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Historique des modifications"));
    EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Reste à faire"));
    auto* t2 = e.findChild<QPlainTextEdit*>(QStringLiteral("Text2"));
    auto* t1 = e.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    ASSERT_TRUE(t1 && t2);
    EXPECT_TRUE(t1->isReadOnly());
    EXPECT_EQ(t1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(t2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(t2->toPlainText(), Encore::historique());
    EXPECT_EQ(t1->toPlainText(), Encore::reste_a_faire());
    // Label2 over Text2 over Label1 over Text1.
    e.show();
    QApplication::processEvents();
    EXPECT_LT(e.findChild<QLabel*>(QStringLiteral("Label2"))->y(), t2->y());
    EXPECT_LT(t2->y(), e.findChild<QLabel*>(QStringLiteral("Label1"))->y());
    EXPECT_LT(e.findChild<QLabel*>(QStringLiteral("Label1"))->y(), t1->y());
    // Hidden so that exec() shows the window anew and the check sees the modality of that run.
    e.hide();
    EXPECT_TRUE(modal_pendant_exec(e));
}

TEST(Encore, historique_date_du_plus_recent_au_plus_ancien)
{
    // Each block: "<date> : version X.Y.Z", then one change a line. Newer
    // releases come first; two may share a day.
    static const QRegularExpression entete(QStringLiteral("^(.+) : version (\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QStringList lignes = Encore::historique().split(QLatin1Char('\n'));
    QDate precedente;
    int precedent_numero = -1;
    // True while the next line with text must open a block, that is, at the very start and after
    // each blank line.
    bool attend_date = true;
    int dates = 0;
    QString premiere;
    for (const QString& l : lignes) {
        if (l.isEmpty()) {
            attend_date = true; // a blank line separates two dates
            continue;
        }
        if (attend_date) {
            const QDate d = date_en_tete(l);
            ASSERT_TRUE(d.isValid()) << "no date at the top of a block: " << l.toStdString();
            const auto m = entete.match(l);
            ASSERT_TRUE(m.hasMatch()) << "no version at the top of a block: " << l.toStdString();
            // Packs the version into one comparable number: 1.2.3 becomes 10203. The order holds
            // while the last two parts stay below 100.
            const int numero = m.captured(2).toInt() * 10000 + m.captured(3).toInt() * 100 + m.captured(4).toInt();
            if (precedente.isValid()) {
                // Dates may be equal, since two releases can share a day, but version numbers must
                // strictly fall.
                EXPECT_LE(d, precedente) << l.toStdString();
                EXPECT_LT(numero, precedent_numero) << l.toStdString();
            }
            // Compared with the machine's clock: a block dated in the future fails.
            EXPECT_LE(d, QDate::currentDate());
            if (premiere.isEmpty())
                premiere = l;
            precedente = d;
            precedent_numero = numero;
            attend_date = false;
            ++dates;
        } else {
            // Inside a block, a line that starts with a date means the blank line before it was
            // forgotten.
            EXPECT_FALSE(date_en_tete(l).isValid()) << "date without a blank line before: " << l.toStdString();
        }
    }
    EXPECT_GE(dates, 2);
    // The newest block is this program's own version, from the build.
    EXPECT_TRUE(premiere.endsWith(QStringLiteral(" : version " VORLAN_VERSION))) << premiere.toStdString();
    EXPECT_TRUE(Encore::historique().contains(QStringLiteral("version 1.0.0")));
}

TEST(Encore, l_historique_suit_la_version_du_programme)
{
    struct cas {
        // majeur and mineur select which releases are told, while numero is the text shown in the
        // top heading: 1.1.0 and 1.1.3 give the same date with different numbers. absent is a text
        // that must not appear for that version.
        int majeur, mineur;
        QString numero, premiere, absent;
    };
    const std::vector<cas> table = {
        // Before 1.2 is out, its changes are not told.
        {1, 1, "1.1.0", "22 décembre 2026 : version 1.1.0", "Ordres du tour"},
        {1, 1, "1.1.3", "22 décembre 2026 : version 1.1.3", "version 1.2"},
        {1, 2, "1.2.0", "25 décembre 2026 : version 1.2.0", "version 1.1.3"},
        {1, 0, "1.0.0", "22 décembre 2026 : version 1.0.0", "version 1.1"},
    };
    for (const cas& c : table) {
        const QString h = Encore::historique_jusqu_a(c.majeur, c.mineur, c.numero);
        EXPECT_TRUE(h.startsWith(c.premiere + QLatin1Char('\n'))) << h.left(80).toStdString();
        EXPECT_FALSE(h.contains(c.absent)) << c.numero.toStdString();
        EXPECT_TRUE(h.contains(QStringLiteral("version 1.0.0\nLanceur de dés"))) << c.numero.toStdString();
        // Sections 0 to 2 between spaces are the date alone, "22 décembre 2026", which the list of
        // things to do must open with too.
        EXPECT_TRUE(Encore::reste_a_faire_en(c.majeur, c.mineur, c.numero)
                        .startsWith(c.premiere.section(QLatin1Char(' '), 0, 2) + " : la version " + c.numero + " "))
            << c.numero.toStdString();
    }
    // The release of this work tells what it brought.
    const QString h = Encore::historique_jusqu_a(1, 2, "1.2.0");
    // Only the text before the first blank line is searched, so each word must belong to the
    // newest release and not to an older one.
    for (const char* mot : {"Ordres du tour", "Contacts", "Courrier du tour", "Jouer sans fenêtre", "Rien de perdu"})
        EXPECT_TRUE(h.section(QStringLiteral("\n\n"), 0, 0).contains(QString::fromUtf8(mot))) << mot;
    // And the window shows this program's own.
    EXPECT_TRUE(Encore::reste_a_faire().contains(QStringLiteral("la version " VORLAN_VERSION " ")));
}

TEST(Encore, chaque_souhait_est_facultatif_ou_essentiel)
{
    const QStringList lignes = Encore::reste_a_faire().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int remarques = 0;
    int souhaits = 0;
    for (const QString& l : lignes) {
        if (date_en_tete(l).isValid()) {
            // No wish may have been counted yet when a dated remark turns up, which forces all the
            // remarks to the top.
            EXPECT_EQ(souhaits, 0) << "dated remarks come first";
            ++remarques;
        } else {
            EXPECT_TRUE(l.startsWith(QStringLiteral("Facultatif : ")) ||
                        l.startsWith(QStringLiteral("Essentiel : ")))
                << l.toStdString();
            ++souhaits;
        }
    }
    EXPECT_EQ(remarques, 2);
    EXPECT_GE(souhaits, 3);
}

TEST(frmAbout, textes_et_modalite)
{
    QWidget principale;
    frmAbout a(&principale);
    EXPECT_EQ(a.windowTitle(), QStringLiteral("À propos de Vorlan"));
    EXPECT_EQ(a.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version " VORLAN_VERSION));
    // The line above accepts whatever the build defines. This one also requires the three-number
    // form.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$")).match(a.findChild<QLabel*>(QStringLiteral("lblVersion"))->text()).hasMatch());
    EXPECT_EQ(a.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Vorlan"));
    EXPECT_FALSE(a.findChild<QLabel*>(QStringLiteral("lblDescription"))->text().isEmpty());
    EXPECT_EQ(a.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
    EXPECT_EQ(a.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->text(), QStringLiteral("&Infos système..."));
    EXPECT_TRUE(a.isModal());
    EXPECT_TRUE(modal_pendant_exec(a));
}

TEST(frmAbout, ok_ferme_la_boite)
{
    frmAbout a;
    int resultat = -1;
    // The click has to come from inside exec(), which returns only once the box is closed.
    QTimer::singleShot(0, &a, [&] { QTest::mouseClick(a.findChild<QPushButton*>("cmdOK"), Qt::LeftButton); });
    resultat = a.exec();
    EXPECT_EQ(resultat, QDialog::Accepted);
    EXPECT_FALSE(a.isVisible());
}

TEST(frmAbout, infos_systeme_sans_visionneuse_affiche_le_message)
{
    QTemporaryDir vide;
    struct cas {
        const char* nom;
        QStringList candidats;
    };
    const cas table[] = {
        {"aucun candidat", {}},
        {"candidats introuvables", {QStringLiteral("pas-de-visionneuse-ici"), QStringLiteral("ni-celle-ci")}},
    };
    for (const cas& c : table) {
        frmAbout a;
        a.candidats = c.candidats;
        // Searching an empty folder keeps a viewer installed on the machine from being found, so
        // the outcome does not depend on where the test runs.
        a.chemins = {vide.path()};
        QStringList lances, messages;
        a.lanceur = [&](const QString& p) { lances << p; return true; };
        a.signaler = [&](const QString& m) { messages << m; };
        QTest::mouseClick(a.findChild<QPushButton*>("cmdSysInfo"), Qt::LeftButton);
        // With nothing found, the launcher must not be called at all, and the user gets exactly
        // one message.
        EXPECT_TRUE(lances.isEmpty()) << c.nom;
        EXPECT_EQ(messages, QStringList{QStringLiteral("Les informations système ne sont pas disponibles actuellement")})
            << c.nom;
    }
}

namespace {

// A small executable script; it writes "lance" into the file marque.
QString faire_programme(const QString& dossier, const QString& nom, const QString& marque)
{
    const QString chemin = QDir(dossier).filePath(nom);
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho lance > '%1'\n").arg(marque).toUtf8());
    // Closed before the permissions change, so the whole script is on disk by the time anything
    // runs it.
    f.close();
    // Without the execute bit the system would refuse to start the script.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return chemin;
}

} // namespace

TEST(frmAbout, infos_systeme_lance_la_premiere_visionneuse_trouvee)
{
    QTemporaryDir dossier;
    const QString marque = dossier.filePath(QStringLiteral("marque"));
    // "infos-a" is left out on purpose and "infos-c" is created as well: the search must pass over
    // a missing name and stop at the first one that exists.
    const QString deuxieme = faire_programme(dossier.path(), QStringLiteral("infos-b"), marque);
    faire_programme(dossier.path(), QStringLiteral("infos-c"), marque);
    frmAbout a;
    a.candidats = {QStringLiteral("infos-a"), QStringLiteral("infos-b"), QStringLiteral("infos-c")};
    a.chemins = {dossier.path()};
    QStringList lances, messages;
    a.lanceur = [&](const QString& p) { lances << p; return true; };
    a.signaler = [&](const QString& m) { messages << m; };
    EXPECT_TRUE(a.infos_systeme());
    EXPECT_EQ(lances, QStringList{deuxieme}); // found on the given path, started once
    EXPECT_TRUE(messages.isEmpty());
}

TEST(frmAbout, infos_systeme_qui_ne_demarre_pas_affiche_le_message)
{
    QTemporaryDir dossier;
    const QString prog = faire_programme(dossier.path(), QStringLiteral("infos"), dossier.filePath("m"));
    frmAbout a;
    a.candidats = {QStringLiteral("infos")};
    a.chemins = {dossier.path()};
    QStringList lances, messages;
    // The program is found this time, but the launcher reports that it did not start, which must
    // lead to a message just as a failed search does.
    a.lanceur = [&](const QString& p) { lances << p; return false; };
    a.signaler = [&](const QString& m) { messages << m; };
    EXPECT_FALSE(a.infos_systeme());
    EXPECT_EQ(lances, QStringList{prog});
    EXPECT_EQ(messages.size(), 1);
}

TEST(frmAbout, infos_systeme_demarre_vraiment_le_programme)
{
    QTemporaryDir dossier;
    const QString marque = dossier.filePath(QStringLiteral("marque"));
    faire_programme(dossier.path(), QStringLiteral("infos"), marque);
    frmAbout a;
    a.candidats = {QStringLiteral("infos")};
    a.chemins = {dossier.path()};
    QStringList messages;
    a.signaler = [&](const QString& m) { messages << m; };
    // lanceur is left as the box sets it, so the script really runs.
    EXPECT_TRUE(a.infos_systeme()); // the default launcher, detached
    QElapsedTimer t;
    t.start();
    // The program runs on its own and gives no signal when done, so its marker file is polled for
    // up to ten seconds. Only its existence is checked, because the shell creates the file before
    // echo writes to it.
    while (!QFile::exists(marque) && t.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(marque));
    EXPECT_TRUE(messages.isEmpty());
}

TEST(frmAbout, message_par_defaut_dans_une_boite_avec_ok)
{
    frmAbout a;
    // No candidate and no replacement for signaler: the failure goes to the real message box.
    a.candidats.clear();
    QString texte;
    QMessageBox::StandardButtons boutons;
    // infos_systeme() blocks in the message box, so this must be queued beforehand. It runs in the
    // box's own loop, copies what is shown, and its click on OK lets the call return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
        ASSERT_NE(box, nullptr);
        texte = box->text();
        boutons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(a.infos_systeme());
    EXPECT_EQ(texte, QStringLiteral("Les informations système ne sont pas disponibles actuellement"));
    // Compares the whole set of buttons, so one more beside OK would fail.
    EXPECT_EQ(boutons, QMessageBox::StandardButtons(QMessageBox::Ok));
}
