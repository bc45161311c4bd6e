// The orders text: what a clean text reads as, and every fault found with
// its line, column and sentence.
#include "partie/ordres_texte.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sstream>

namespace vorlan {
namespace {

// Runs short orders texts through lire_ordres and compares the whole reading, flattened to one
// string by the two decrire functions, with a line written by hand; faulty texts are compared by
// position and sentence. The tests share this list of six names, and its order matters: a vehicle
// is reported by its place counted from 1, so Brutus reads as 3 and Vipère as 4. Later tests send
// the same reader texts that come from files in two encodings and from the documents. Adding a
// name here can change which prefixes are unique and which names count as near.
const std::vector<std::string> noms = {"Le Requin", "La Mouche", "Brutus", "Vipère", "Le Corbeau", "Mamie Jeanne"};

// A command as "name/index/difficulty@column".
std::string decrire(const ordre& o)
{
    // Index and difficulty are printed even when the text gives none; they then read 0, as in
    // mnu_translate/0/0@10 for a plain « s ».
    std::ostringstream s;
    s << o.commande << '/' << o.index << '/' << o.difficulte << '@' << o.colonne;
    return s.str();
}

// The text read as "phase N: vehicle(line) commands; | ...".
std::string decrire(const ordres& r)
{
    // Phases and vehicle lines close with their own mark even when empty, so a phase without
    // vehicles still shows as "phase 3: | " and a vehicle without commands as "3(2);". An entry
    // lost or added by the reader therefore changes the string.
    std::ostringstream s;
    for (const phase_ordres& p : r.phases) {
        s << "phase " << p.numero << ':';
        for (const ligne_ordres& l : p.lignes) {
            s << ' ' << l.vehicule << '(' << l.ligne << ')';
            for (const ordre& o : l.commandes)
                s << ' ' << decrire(o);
            s << ';';
        }
        s << " | ";
    }
    return s.str();
}

// One row of the clean table: the text as typed, in UTF-8, and the exact string decrire must give
// for its reading.
struct cas_bon {
    const char* texte;
    const char* lecture;
};

TEST(ordres, textes_propres)
{
    // Columns count from 1 in decoded characters, not bytes. In « Brutus : s d » the name takes 1
    // to 6 and the colon 8, so the commands stand at 10 and 12. A tab counts as one column, and so
    // do ° and « though UTF-8 stores them in two bytes: the quoted « Pivot Droit 15° » fills 10 to
    // 26, which puts the next caption at 28. A difficulty digit takes a column of its own, so in «
    // ss3dD » the d is at 13.
    const std::vector<cas_bon> table = {
        {"", ""},
        {"# rien\n\n   \n", ""},
        {"phase 1\nBrutus : s d\n",
         "phase 1: 3(2) mnu_translate/0/0@10 mnu_tourned/0/0@12; | "},
        // Commas, tabs, CR LF, a comment after the orders.
        {"phase 1\r\nBrutus :s,d\tq # vire\r\n",
         "phase 1: 3(2) mnu_translate/0/0@9 mnu_tourned/0/0@11 mnu_tourneg/0/0@13; | "},
        // Letters run together as typed; a digit is kept on the command
        // right after it (the line plays on at that difficulty).
        {"phase 1\nBrutus : ss3dD\nVipère : d\n",
         "phase 1: 3(2) mnu_translate/0/0@10 mnu_translate/0/0@11 mnu_tourned/0/3@13 mnu_dec_vir_droit/0/0@14;"
         " 4(3) mnu_tourned/0/0@10; | "},
        {"phase 1\nBrutus : 2 d 5 d\n",
         "phase 1: 3(2) mnu_tourned/0/2@12 mnu_tourned/0/5@16; | "},
        // Every key letter.
        {"phase 1\nBrutus : s z q d w c x D Q W C X E A Z\n",
         "phase 1: 3(2) mnu_translate/0/0@10 mnu_translate0/0/0@12 mnu_tourneg/0/0@14 mnu_tourned/0/0@16"
         " mnu_driftg/0/0@18 mnu_driftd/0/0@20 mnu_reculer/0/0@22 mnu_dec_vir_droit/0/0@24"
         " mnu_dec_vir_gauche/0/0@26 mnu_tonneau_gauche_start/0/0@28 mnu_tonneau_droit_start/0/0@30"
         " mnu_tonneau_rnd/0/0@32 mnu_toupie_droit_suite/1/0@34 mnu_toupie_gauche_suite/1/0@36"
         " mnu_toupie_rnd/0/0@38; | "},
        // Captions in quotes, straight or typographic, and menu names.
        {"phase 1\nBrutus : \"Pivot Droit 15°\" «Suite tonneau droite» mnu_toupie_droit_suite(3)\n",
         "phase 1: 3(2) mnu_d1/0/0@10 mnu_tonneau_suite_droite/0/0@28 mnu_toupie_droit_suite/3/0@51; | "},
        {"phase 1\nBrutus : \"phase 2 Toupie droite (difficulté donne le point de rotation)\" mnu_g1\n",
         "phase 1: 3(2) mnu_toupie_droit_suite/2/0@10 mnu_g1/0/0@74; | "},
        // A unique prefix of a caption.
        {"phase 1\nBrutus : \"Pivot Droit 1\"\n", "phase 1: 3(2) mnu_d1/0/0@10; | "},
        // Names: exact, a unique prefix, blanks around; exact wins over a
        // longer name it begins.
        {"phase 1\n  Bru  : s\nLe C: x\nMamie Jeanne:z\n",
         "phase 1: 3(2) mnu_translate/0/0@10; 5(3) mnu_reculer/0/0@7; 6(4) mnu_translate0/0/0@14; | "},
        // Phases in order, a vehicle in each, "Phase" in capitals.
        {"phase 1\nBrutus : s\nPhase 2\nBrutus : d\nphase 3 # fin\n",
         "phase 1: 3(2) mnu_translate/0/0@10; | phase 2: 3(4) mnu_tourned/0/0@10; | phase 3: | "},
        // A vehicle line without commands.
        {"phase 1\nBrutus :\n", "phase 1: 3(2); | "},
        // A leading byte-order mark.
        {"\ufeffphase 1\nBrutus : s\n", "phase 1: 3(2) mnu_translate/0/0@10; | "},
    };
    // The rows carry no name, so the text itself is streamed into the message to tell which one
    // failed. The test for an empty list keeps fautes[0] from being read when bon() is false
    // without any fault.
    for (const cas_bon& c : table) {
        const ordres r = lire_ordres(QString::fromUtf8(c.texte), noms);
        EXPECT_TRUE(r.bon()) << c.texte << " -> " << (r.fautes.empty() ? "" : r.fautes[0].message.toStdString());
        EXPECT_EQ(decrire(r), c.lecture) << c.texte;
    }
}

// One row of the fault table: the text, the place of its single fault with line and column counted
// from 1, and the full sentence, compared word for word.
struct cas_faute {
    const char* texte;
    int ligne, colonne;
    const char* message;
};

TEST(ordres, fautes)
{
    // The column points at the start of what is wrong: in « Brutus : svd » the s is at 10, so the
    // v is at 11. Something missing is placed where it was awaited, as column 6 just after the
    // five letters of « phase ». Digits in a row form one number, so 12 is refused whole and not
    // read as 1 then 2. Vehicles are compared once resolved, which is why « Bru » followed by «
    // Brutus » counts as a second line for the same one. Names and captions are case-sensitive.
    const std::vector<cas_faute> table = {
        {"phase 1\nBrutos : s\n", 2, 1, "véhicule inconnu « Brutos » ; noms proches : « Brutus »"},
        {"phase 1\nLe Corbau : s\n", 2, 1, "véhicule inconnu « Le Corbau » ; noms proches : « Le Corbeau »"},
        {"phase 1\nLa Requin : s\n", 2, 1, "véhicule inconnu « La Requin » ; noms proches : « Le Requin »"},
        // Nothing near: the three nearest all the same.
        {"phase 1\nZorro : s\n", 2, 1, "véhicule inconnu « Zorro » ; noms proches : « Vipère », « Brutus », « Le Requin »"},
        {"phase 1\nbrutus : s\n", 2, 1, "véhicule inconnu « brutus » ; noms proches : « Brutus »"},
        {"phase 1\nVipere : s\n", 2, 1, "véhicule inconnu « Vipere » ; noms proches : « Vipère »"},
        {"phase 1\nLe : s\n", 2, 1, "« Le » désigne plusieurs véhicules : « Le Requin », « Le Corbeau »"},
        {"phase 1\nBrutus : s v d\n", 2, 12, "commande inconnue « v »"},
        {"phase 1\nBrutus : svd\n", 2, 11, "commande inconnue « v » dans « svd »"},
        {"phase 1\nBrutus : é\n", 2, 10, "commande inconnue « é »"},
        {"phase 1\nBrutus : s\nBrutus : d\n", 3, 1, "« Brutus » a déjà des ordres dans la phase 1 (ligne 2)"},
        {"phase 1\nBru : s\nBrutus : d\n", 3, 1, "« Brutus » a déjà des ordres dans la phase 1 (ligne 2)"},
        {"phase 2\n", 1, 7, "phase 2 hors d'ordre : la phase attendue est la 1"},
        {"phase 1\nphase 3\n", 2, 7, "phase 3 hors d'ordre : la phase attendue est la 2"},
        {"phase 1\nphase 1\n", 2, 7, "phase 1 hors d'ordre : la phase attendue est la 2"},
        {"phase\n", 1, 6, "numéro de phase manquant après « phase »"},
        {"phase un\n", 1, 7, "numéro de phase attendu après « phase »"},
        {"phase 1 : Brutus s\n", 1, 9,
         "texte inattendu après « phase 1 » : les ordres vont sur les lignes suivantes, « NOM : commandes »"},
        {"phase 1\nBrutus : 7 s\n", 2, 10, "difficulté 7 hors de 1 à 6"},
        {"phase 1\nBrutus : s0\n", 2, 11, "difficulté 0 hors de 1 à 6"},
        {"phase 1\nBrutus : 12 s\n", 2, 10, "difficulté 12 hors de 1 à 6"},
        {"Brutus : s\n", 1, 1, "ordres avant toute phase : écrivez « phase 1 » au-dessus"},
        {"phase 1\nBrutus s\n", 2, 1, "ligne incomprise : « phase N » ou « NOM : commandes » attendu"},
        {"phase 1\n : s\n", 2, 2, "nom de véhicule manquant avant « : »"},
        {"phase 1\nBrutus : \"Pivot Droit 15°\n", 2, 10, "guillemet ouvert et jamais fermé"},
        {"phase 1\nBrutus : \"Pivot droit 15°\"\n", 2, 10,
         "manœuvre inconnue « Pivot droit 15° » ; la plus proche : « Pivot Droit 15° »"},
        {"phase 1\nBrutus : \"Pivot Droit\"\n", 2, 10,
         "« Pivot Droit » désigne plusieurs manœuvres : « Pivot Droit 15° », « Pivot Droit -15° »"},
        {"phase 1\nBrutus : mnu_toupie_droit_suite\n", 2, 10,
         "« mnu_toupie_droit_suite » : précisez la phase, de mnu_toupie_droit_suite(1) à mnu_toupie_droit_suite(4)"},
        {"phase 1\nBrutus : mnu_toupie_droit_suite(5)\n", 2, 10,
         "« mnu_toupie_droit_suite(5) » : précisez la phase, de mnu_toupie_droit_suite(1) à "
         "mnu_toupie_droit_suite(4)"},
        {"phase 1\nBrutus : mnu_save\n", 2, 10, "commande inconnue « mnu_save »"},
        {"phase 1\nBrutus : mnu_d1(2)\n", 2, 10, "commande inconnue « mnu_d1(2) »"},
    };
    for (const cas_faute& c : table) {
        const ordres r = lire_ordres(QString::fromUtf8(c.texte), noms);
        // A count of exactly one also checks that a fault does not set off others further on. The
        // assertion has to stop the test here, since the next lines read fautes[0].
        ASSERT_EQ(r.fautes.size(), 1u) << c.texte;
        EXPECT_EQ(r.fautes[0].ligne, c.ligne) << c.texte;
        EXPECT_EQ(r.fautes[0].colonne, c.colonne) << c.texte;
        EXPECT_EQ(r.fautes[0].message.toStdString(), c.message) << c.texte;
    }
}

// Every fault of a text is listed, not only the first, in line order.
TEST(ordres, toutes_les_fautes)
{
    // Four faults of different kinds, two of them on one line: the unknown vehicle at 2:1, the v
    // at 3:10, the 9 outside 1 to 6 at 3:12, and phase 4 at 4:7 where phase 2 was due. Reading has
    // to go on after each fault for the later ones to be found.
    const ordres r = lire_ordres(QStringLiteral("phase 1\nZorro : s\nBrutus : v 9\nphase 4\n"), noms);
    ASSERT_EQ(r.fautes.size(), 4u);
    std::vector<std::pair<int, int>> ou;
    for (const faute_ordres& f : r.fautes)
        ou.push_back({f.ligne, f.colonne});
    // The extra parentheses keep the preprocessor from taking the commas of the braced list for
    // separators between macro arguments.
    EXPECT_EQ(ou, (std::vector<std::pair<int, int>>{{2, 1}, {3, 10}, {3, 12}, {4, 7}}));
    // texte_faute puts the file name, line and column before the sentence, separated by colons.
    EXPECT_EQ(texte_faute(QStringLiteral("tour3.txt"), r.fautes[0]).toStdString(),
              "tour3.txt:2:1: véhicule inconnu « Zorro » ; noms proches : « Vipère », « Brutus », « Le Requin »");
}

// Every fault of a line, not only the first: what stands before a quote
// left open is still checked, and each bad character or difficulty of a
// word is listed at its column, in column order.
TEST(ordres, chaque_faute_d_une_ligne)
{
    struct cas {
        const char* texte;
        std::vector<std::pair<int, std::string>> fautes; // column, sentence
    };
    const std::vector<cas> table = {
        {"phase 1\nBrutos : v \"x\n",
         {{1, "véhicule inconnu « Brutos » ; noms proches : « Brutus »"},
          {10, "commande inconnue « v »"},
          {12, "guillemet ouvert et jamais fermé"}}},
        {"phase 1\nBrutus : s8v\n", {{11, "difficulté 8 hors de 1 à 6"}, {12, "commande inconnue « v » dans « s8v »"}}},
        {"phase 1\nBrutus : vé0s9\n",
         {{10, "commande inconnue « v » dans « vé0s9 »"},
          {11, "commande inconnue « é » dans « vé0s9 »"},
          {12, "difficulté 0 hors de 1 à 6"},
          {14, "difficulté 9 hors de 1 à 6"}}},
        {"phase 1\nBrutus : \"Pivot Droit\" « x\n",
         {{10, "« Pivot Droit » désigne plusieurs manœuvres : « Pivot Droit 15° », « Pivot Droit -15° »"},
          {24, "guillemet ouvert et jamais fermé"}}},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.texte);
        const ordres r = lire_ordres(QString::fromUtf8(c.texte), noms);
        std::vector<std::pair<int, std::string>> vus;
        for (const faute_ordres& f : r.fautes) {
            EXPECT_EQ(f.ligne, 2);
            vus.push_back({f.colonne, f.message.toStdString()});
        }
        EXPECT_EQ(vus, c.fautes);
        EXPECT_EQ(r.nombre_fautes, static_cast<int>(c.fautes.size()));
    }
}

// The faults are listed up to a bound, then one entry, at the first fault
// left out, says how many more there are; the phases stop at the journal's
// bound, refused before anything is played; the lines at theirs.
TEST(ordres, bornes_du_texte)
{
    QString faux;
    faux += QStringLiteral("phase 1\n");
    for (int k = 0; k < 250; ++k)
        faux += QStringLiteral("Zorro : s\n");
    const ordres r = lire_ordres(faux, noms);
    ASSERT_EQ(r.fautes.size(), static_cast<std::size_t>(ordres_fautes_max) + 1);
    EXPECT_EQ(r.fautes[99].ligne, 101);
    EXPECT_EQ(r.fautes.back().ligne, 102);
    EXPECT_EQ(r.fautes.back().colonne, 1);
    EXPECT_EQ(r.fautes.back().message.toStdString(), "et 150 autres fautes, non listées");
    EXPECT_EQ(r.nombre_fautes, 250);

    QString phases;
    for (int k = 1; k <= 10000; ++k)
        phases += QStringLiteral("phase %1\nBrutus : s\n").arg(k);
    const ordres p = lire_ordres(phases, noms);
    EXPECT_FALSE(p.bon());
    ASSERT_EQ(p.fautes.size(), static_cast<std::size_t>(ordres_fautes_max) + 1);
    EXPECT_EQ(p.fautes[0].ligne, 2 * 1000 + 1);
    EXPECT_EQ(p.fautes[0].message.toStdString(),
              "phase 1001 au-delà de la phase 1000 : le journal ne note pas plus de 1\u202f000 phases");
    EXPECT_TRUE(p.fautes.back().message.startsWith(QStringLiteral("et 8"))) << p.fautes.back().message.toStdString();
    // A thousand phases read clean.
    phases.truncate(phases.indexOf(QStringLiteral("phase 1001\n")));
    EXPECT_TRUE(lire_ordres(phases, noms).bon());

    QString lignes = QStringLiteral("phase 1\n");
    lignes += QString(ordres_lignes_max + 5, u'\n');
    const ordres l = lire_ordres(lignes, noms);
    ASSERT_EQ(l.fautes.size(), 1u);
    EXPECT_EQ(l.fautes[0].ligne, ordres_lignes_max + 1);
    EXPECT_TRUE(l.fautes[0].message.startsWith(QStringLiteral("le texte a plus de"))) << l.fautes[0].message.toStdString();
}

TEST(ordres, sans_vehicule)
{
    // With an empty list there is no near name to propose, so the sentence ends differently from
    // the one for a mistyped name.
    const ordres r = lire_ordres(QStringLiteral("phase 1\nBrutus : s\n"), {});
    ASSERT_EQ(r.fautes.size(), 1u);
    EXPECT_EQ(r.fautes[0].message.toStdString(), "véhicule inconnu « Brutus » : la partie n'a aucun véhicule");
}

// A vehicle whose name begins with "phase" is a vehicle, not a phase.
TEST(ordres, vehicule_nomme_phase)
{
    // « Phase Finale » has 12 letters and blanks, the colon is at 14 and the command at 16. The
    // line must be read as orders for vehicle 1 inside phase 1, not as a faulty phase number like
    // « phase un ».
    const ordres r = lire_ordres(QStringLiteral("phase 1\nPhase Finale : s\n"), {"Phase Finale"});
    EXPECT_TRUE(r.bon()) << r.fautes[0].message.toStdString();
    EXPECT_EQ(decrire(r), "phase 1: 1(2) mnu_translate/0/0@16; | ");
}

// The file is read as UTF-8 when it is, as Windows-1252 otherwise, and
// written back in Windows-1252 with CR LF.
TEST(ordres, fichier)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString p = d.filePath(QStringLiteral("ordres.txt"));
    for (const QByteArray& octets : {QByteArray("phase 1\r\nVip\xe8re : s\r\n"),
                                     QByteArray("phase 1\nVip\xc3\xa8re : s\n"),
                                     QByteArray("\xef\xbb\xbfphase 1\nVip\xc3\xa8re : s\n")}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
        f.close();
        QString t;
        ASSERT_TRUE(lire_fichier_ordres(p, t));
        const ordres r = lire_ordres(t, noms);
        EXPECT_TRUE(r.bon()) << octets.toStdString();
        ASSERT_EQ(r.phases.size(), 1u);
        ASSERT_EQ(r.phases[0].lignes.size(), 1u);
        EXPECT_EQ(r.phases[0].lignes[0].vehicule, 4);
    }
    ASSERT_TRUE(ecrire_fichier_ordres(p, QStringLiteral("phase 1\nVipère : s\n")));
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("phase 1\r\nVip\xe8re : s\r\n"));
    }
    struct cas_octets {
        QByteArray octets;
        const char* texte;   // as read, UTF-8
        bool avertissement;  // a warning comes with the text
    };
    const cas_octets octets[] = {
        // Cut inside a character at the very end: not UTF-8 to the last byte.
        {QByteArray("phase 1\nBrutus : s\xEF"), "phase 1\nBrutus : s\xC3\xAF", false},
        {QByteArray("phase 1\nVip\xC3\xA8re : s\xC3"), "phase 1\nVip\xC3\x83\xC2\xA8re : s\xC3\x83", false},
        // A UTF-8 mark before Windows-1252 bytes: told, and the mark dropped.
        {QByteArray("\xEF\xBB\xBFphase 1\r\nVip\xE8re : s\r\n"), "phase 1\r\nVip\xC3\xA8re : s\r\n", true},
        {QByteArray("\xEF\xBB\xBFphase 1\nVip\xC3\xA8re : s\n"), "phase 1\nVip\xC3\xA8re : s\n", false},
    };
    const QString tour = d.filePath(QStringLiteral("tour.txt"));
    for (const cas_octets& c : octets) {
        SCOPED_TRACE(c.texte);
        QFile f(tour);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.octets);
        f.close();
        QString t;
        const resultat r = lire_fichier_ordres(tour, t);
        ASSERT_TRUE(r);
        EXPECT_EQ(t.toStdString(), c.texte);
        EXPECT_EQ(!r.message.isEmpty(), c.avertissement) << r.message.toStdString();
        if (c.avertissement)
            EXPECT_TRUE(r.message.contains(QStringLiteral("Windows-1252"))) << r.message.toStdString();
    }
    const ordres cp = lire_ordres(QString::fromUtf8(octets[2].texte), noms);
    EXPECT_TRUE(cp.bon());
    const ordres coupe = lire_ordres(QString::fromUtf8(octets[0].texte), noms);
    ASSERT_EQ(coupe.fautes.size(), 1u);
    EXPECT_EQ(coupe.fautes[0].message.toStdString(), "commande inconnue « ï » dans « sï »");
    // Past the size bound nothing is read, and the message says where.
    {
        QFile f(tour);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray ligne("Brutus : s\n");
        QByteArray tout;
        while (tout.size() <= ordres_taille_max)
            tout += ligne;
        f.write(tout);
        f.close();
        QString t;
        const resultat r = lire_fichier_ordres(tour, t);
        EXPECT_FALSE(r);
        EXPECT_TRUE(t.isEmpty());
        EXPECT_TRUE(r.message.contains(QStringLiteral("« tour.txt »"))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("16 Mo"))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("à la ligne %1,").arg(ordres_taille_max / ligne.size() + 1)))
            << r.message.toStdString();
    }
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("phase 1\r\nVip\xe8re : s\r\n"));
    QString t;
    const resultat r = lire_fichier_ordres(d.filePath(QStringLiteral("absent.txt")), t);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.message.isEmpty());
}

} // namespace
} // namespace vorlan

namespace vorlan {
namespace {

// The first example of each document about the orders reads clean against
// the demo game's vehicles.
TEST(ordres, les_exemples_des_documents_se_lisent)
{
    // The paths start from the tests directory, so the documents are looked for in a docs
    // directory beside it.
    for (const char* doc : {"/../docs/ordres.md", "/../docs/guide.md"}) {
        QFile f(QStringLiteral(VORLAN_TESTS) + QString::fromLatin1(doc));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << doc;
        const QString texte = QString::fromUtf8(f.readAll());
        // The search for the fence starts 200 characters before the first line beginning with «
        // phase 1 », so that it meets the one opening the example and not the one closing it. The
        // opening fence has to stand within that distance; the check for « phase 1 » in the
        // extract catches a wrong block.
        const qsizetype debut = texte.indexOf(QStringLiteral("```\n"), texte.indexOf(QStringLiteral("\nphase 1")) - 200);
        ASSERT_GE(debut, 0) << doc;
        // The 4 skips the three backquotes and the line feed of the opening fence, both here and
        // when the extract is cut out.
        const qsizetype fin = texte.indexOf(QStringLiteral("```"), debut + 4);
        const QString exemple = texte.mid(debut + 4, fin - debut - 4);
        ASSERT_TRUE(exemple.contains(QStringLiteral("phase 1"))) << doc;
        const ordres r = lire_ordres(exemple, noms);
        EXPECT_TRUE(r.bon()) << doc << ": " << (r.fautes.empty() ? "" : r.fautes[0].message.toStdString());
        EXPECT_GE(r.phases.size(), 2u) << doc;
    }
}

} // namespace
} // namespace vorlan
