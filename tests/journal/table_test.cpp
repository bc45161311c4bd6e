// The one table of event kinds: every kind the table knows is written by
// the writer, read back by the reader as that kind and told in its own
// sentence; the words are those docs/journal.md lists.
#include "aide_journal.h"

#include "journal/phrases.h"
#include "journal/table_evenements.h"
#include "journal/temoin_piece.h"

#include <QRegularExpression>

#include <functional>
#include <map>
#include <set>

namespace vorlan::test {
namespace {

// One call of the writer for each kind, in an order the reader accepts.
struct appel {
    // What the reader must find at this call's place in the journal.
    type_evenement type;
    std::function<resultat(journal_ecrivain&, voitures&, decors&)> ecrire;
};

// The order is part of the data: the start comes first, the drag stores the pose that the undo and
// the redo need, and the end, which closes the writer, comes last.
std::vector<appel> un_de_chaque()
{
    return {
        {type_evenement::debut, [](journal_ecrivain& j, voitures& v, decors& d) { return j.debut("cars.txt", "decors.txt", v, d); }},
        {type_evenement::reprise, [](journal_ecrivain& j, voitures&, decors&) { return j.reprise(2, 20240501135900); }},
        {type_evenement::manoeuvre,
         [](journal_ecrivain& j, voitures& v, decors&) {
             zepion& p = v.Item(2);
             // Precedes memo_position(), so that empilees(p) covers the entry stored for this
             // manoeuvre.
             const temoin_piece t(p);
             p.memo_position();
             p.avance(2);
             return j.manoeuvre(2, p, "mnu_translate", QStringLiteral("Avancer 2"), 3, t.empilees(p));
         }},
        {type_evenement::glisser,
         [](journal_ecrivain& j, voitures& v, decors&) {
             zepion& p = v.Item(1);
             const temoin_piece t(p);
             // Stores the pose that the annuler entry further down goes back to.
             p.memo_position();
             p.set_Posx(p.Posx() + 1.5);
             return j.pose(geste::glisser, genre_piece::voiture, 1, p, t.empilees(p));
         }},
        {type_evenement::pivoter,
         [](journal_ecrivain& j, voitures&, decors& d) {
             // A scenery piece changes without memo_position(), and its pose is journaled without
             // a history count.
             d.Item(1).set_Angle(0.5);
             return j.pose(geste::pivoter, genre_piece::decor, 1, d.Item(1));
         }},
        {type_evenement::contact,
         [](journal_ecrivain& j, voitures&, decors& d) {
             // Two things touched at once, one with a piece number and one, the edge, with 0, so
             // both forms pass through the journal.
             return j.contact(genre_piece::decor, 1, d.Item(1),
                              {{genre_touche::voiture, 2, {}}, {genre_touche::bord, 0, {}}});
         }},
        {type_evenement::annuler,
         [](journal_ecrivain& j, voitures& v, decors&) {
             // Takes back the 1.5 of the drag above; the line then holds the restored pose.
             v.Item(1).undo();
             return j.pose(geste::annuler, genre_piece::voiture, 1, v.Item(1));
         }},
        {type_evenement::refaire,
         [](journal_ecrivain& j, voitures& v, decors&) {
             // Depends on the undo just before it, which leaves an entry to go forward to.
             v.Item(1).redo();
             return j.pose(geste::refaire, genre_piece::voiture, 1, v.Item(1));
         }},
        {type_evenement::des, [](journal_ecrivain& j, voitures&, decors&) { return j.des(2, QStringLiteral("5 et 6 ; 100%")); }},
        {type_evenement::tir, [](journal_ecrivain& j, voitures&, decors&) { return j.tir(tir{1, 2, 3, 4, 0.25}, false, true); }},
        {type_evenement::sauvegarde,
         [](journal_ecrivain& j, voitures&, decors&) { return j.sauvegarde(quoi_sauve::decors, "decors.txt", true); }},
        {type_evenement::chargement,
         [](journal_ecrivain& j, voitures& v, decors& d) { return j.chargement("cars_cur.txt", v, d); }},
        {type_evenement::vues, [](journal_ecrivain& j, voitures&, decors&) { return j.vues(3, false); }},
        {type_evenement::image, [](journal_ecrivain& j, voitures&, decors&) { return j.image("img.bmp", true); }},
        {type_evenement::tour, [](journal_ecrivain& j, voitures&, decors&) { return j.nouveau_tour(); }},
        {type_evenement::courrier,
         [](journal_ecrivain& j, voitures&, decors&) { return j.courrier(QStringLiteral("Zoé"), "tour2_zoe.txt", true); }},
        {type_evenement::phase,
         [](journal_ecrivain& j, voitures& v, decors&) {
             // Copied before the vehicle moves. The members of position go angle, y, x, not x, y,
             // angle.
             const position avant{v.Item(2).Angle(), v.Item(2).Posy(), v.Item(2).Posx()};
             v.Item(2).memo_position();
             v.Item(2).set_Posx(v.Item(2).Posx() - 1);
             // The two lists go in parallel: vehicle 2 and, at the same rank, the pose it had
             // before.
             return j.phase_annulee(2, v, {2}, {avant});
         }},
        // The players' replies.
        {type_evenement::recu,
         [](journal_ecrivain& j, voitures&, decors&) {
             return j.recu(QStringLiteral("Zoé"), QStringLiteral("Vipère"), "a_corriger",
                           "courrier/tour-2/recus/001-vipere.eml");
         }},
        {type_evenement::reponse,
         [](journal_ecrivain& j, voitures&, decors&) {
             // The third argument holds a semicolon and a percent sign on purpose: the first
             // separates fields, so both have to be escaped and read back.
             return j.reponse(QStringLiteral("Zoé"), "courrier/tour-2/recus/001-vipere.reponse.eml",
                              "1f2e;3d%4c@arbitre.fr", false);
         }},
        // The deadlines.
        {type_evenement::echeance,
         [](journal_ecrivain& j, voitures&, decors&) {
             return j.echeance(3, QStringLiteral("2027-03-28 12:00"), 1806228000000);
         }},
        {type_evenement::fin, [](journal_ecrivain& j, voitures&, decors&) { return j.fermer(); }},
    };
}

TEST(journal_table, every_kind_is_written_read_back_and_told_in_its_own_words)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    const std::vector<appel> appels = un_de_chaque();
    std::set<type_evenement> ecrits;
    for (const appel& x : appels) {
        const resultat r = x.ecrire(a.j, v, d);
        // Stops at the first failure, since later calls rely on earlier ones, the undo on the drag
        // for instance.
        ASSERT_TRUE(r.ok) << mot_de(x.type) << " : " << r.message.toStdString();
        ecrits.insert(x.type);
    }
    // The reverse check: a kind added to the table without an entry in un_de_chaque() fails here
    // and is named.
    for (const genre_evenement& g : genres_evenement())
        EXPECT_TRUE(ecrits.count(g.type)) << "no writer call of " << g.mot << " in this test";

    const journal_lu lu = a.lire();
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    // Each call must give exactly one event, so that index k means the same thing in both lists
    // below.
    ASSERT_EQ(lu.evenements.size(), appels.size());
    const QList<QByteArray> lignes = lignes_de(a.octets());
    std::set<QString> phrases;
    for (std::size_t k = 0; k < appels.size(); ++k) {
        // Events and lines do not share an index, because piece lines follow some events. e.ligne,
        // counted from 1, leads back to the raw line, hence the minus 1.
        const evenement& e = lu.evenements[k];
        EXPECT_EQ(e.type, appels[k].type) << k;
        // The line opens with the kind's word, and the word reads as that kind.
        const QByteArray mot = lignes[e.ligne - 1].left(lignes[e.ligne - 1].indexOf(';'));
        EXPECT_EQ(mot.toStdString(), mot_de(e.type));
        // Must hold before the next line dereferences the result.
        ASSERT_NE(genre_du_mot(mot.toStdString()), nullptr);
        EXPECT_EQ(genre_du_mot(mot.toStdString())->type, e.type);
        const QString p = phrase(e, QLatin1Char(','));
        EXPECT_TRUE(p.startsWith(heure(e.quand) + QLatin1String("  "))) << p.toStdString();
        // Skips the ten leading characters, which hold the time and its two spaces; otherwise two
        // kinds told alike would pass for different by their hour. insert() gives false in second
        // when the sentence is already there.
        EXPECT_TRUE(phrases.insert(p.mid(10)).second) << "two kinds told alike: " << p.toStdString();
    }
    // The word of the piece lines is not an event kind, and the lookup tells upper from lower
    // case.
    EXPECT_EQ(genre_du_mot("PION"), nullptr);
    EXPECT_EQ(genre_du_mot("debut"), nullptr);
}

// Every kind, the piece lines too, may carry an optional field this reader
// does not know: it reads as the same event, told in the same words, while
// a field that is not `nom=valeur` stays damage on every kind.
TEST(journal_table, every_kind_passes_over_an_unknown_optional_field)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    for (const appel& x : un_de_chaque())
        ASSERT_TRUE(x.ecrire(a.j, v, d).ok) << mot_de(x.type);
    const QList<QByteArray> lignes = lignes_de(a.octets());
    // The lines are split and joined again without a change, which gives the reference and shows
    // that the round trip itself does no damage.
    const journal_lu avant = lire_journal_octets(joindre(lignes));
    ASSERT_TRUE(avant.dommages.empty());
    std::set<std::string> vus;
    // Alters one line at a time on a fresh copy, so any damage or changed sentence belongs to that
    // line.
    for (int k = 0; k < lignes.size(); ++k) {
        QList<QByteArray> l = lignes;
        QByteArray& x = l[k];
        const std::string mot = x.left(x.indexOf(';')).toStdString();
        vus.insert(mot);
        SCOPED_TRACE(mot);
        // Goes in ahead of the line's last field, which must stay last: "A;b;s" becomes
        // "A;b;plus_tard=...;z=;s". One value holds an escaped percent sign, the other is empty.
        x.insert(x.lastIndexOf(';'), ";plus_tard=un texte %25 futur;z=");
        // The line's closing field has to match its new content, so that the reader judges the
        // added fields and not a stale ending.
        x = resigner(x);
        const journal_lu lu = lire_journal_octets(joindre(l));
        ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
        ASSERT_EQ(lu.evenements.size(), avant.evenements.size());
        for (std::size_t i = 0; i < lu.evenements.size(); ++i) {
            EXPECT_EQ(lu.evenements[i].type, avant.evenements[i].type);
            EXPECT_EQ(phrase(lu.evenements[i], QLatin1Char(',')), phrase(avant.evenements[i], QLatin1Char(',')));
        }
        // The same place with a field that is not an optional one.
        QList<QByteArray> m = lignes;
        // "12" has no equals sign, so it cannot pass for an unknown optional field. The line is
        // signed again for the same reason as above.
        m[k].insert(m[k].lastIndexOf(';'), ";12");
        m[k] = resigner(m[k]);
        const journal_lu faux = lire_journal_octets(joindre(m));
        ASSERT_FALSE(faux.dommages.empty());
        // Lines of the journal count from 1, k from 0. Only the first damage is checked, which
        // must name the altered line.
        EXPECT_EQ(faux.dommages[0].ligne, k + 1);
    }
    for (const genre_evenement& g : genres_evenement())
        EXPECT_TRUE(vus.count(std::string(g.mot))) << g.mot;
    // Piece lines are not in genres_evenement(), so the loop above does not cover them.
    EXPECT_TRUE(vus.count(std::string(mot_pion)));
}

// The kinds' words and the words of docs/journal.md's table of events are
// the same list.
TEST(journal_table, the_documentation_lists_every_word_of_the_table)
{
    // VORLAN_DOCS must be a string literal set by the build, as it is joined to the file name at
    // compile time.
    const QByteArray doc = lire_octets_fichier(QStringLiteral(VORLAN_DOCS "/journal.md"));
    // Without this an unread file would show up as a list of missing words rather than as its real
    // cause.
    ASSERT_FALSE(doc.isEmpty());
    std::set<std::string> documentes;
    // Matches table rows whose first cell is a capitals-only word in backquotes: "| `ABC` | ..."
    // gives ABC. The multiline option lets ^ match at every line, not just at the start of the
    // text.
    const QRegularExpression rang(QStringLiteral("^\\| `([A-Z]+)` \\|"), QRegularExpression::MultilineOption);
    for (auto it = rang.globalMatch(QString::fromUtf8(doc)); it.hasNext();)
        documentes.insert(it.next().captured(1).toStdString());
    // Starts with the piece word, which is documented in the same table but is no event kind.
    std::set<std::string> table{std::string(mot_pion)};
    for (const genre_evenement& g : genres_evenement())
        table.insert(std::string(g.mot));
    // Equality of sets fails both ways: for a kind left undocumented and for a documented word the
    // program does not know. The order of the rows does not matter.
    EXPECT_EQ(documentes, table);
}

} // namespace
} // namespace vorlan::test
