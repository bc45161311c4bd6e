// The events added to the journal and the reading of a gesture as one
// event: contacts, mail, the orders' phase and line, what a random start
// drew, the shooter and the target, optional fields that old lines do not
// carry, the take-up from an event that sets the later ones aside, and a
// mouse gesture told and stepped through as one event.
#include "aide_journal.h"

#include "files/champs.h"
#include "journal/curseur_replay.h"
#include "journal/phrases.h"
#include "journal/recuperation.h"
#include "journal/temoin_piece.h"
#include "model/pi.h"

namespace vorlan::test {
namespace {

// The sentences of every event, without their time.
QStringList corps(const journal_lu& lu)
{
    QStringList r;
    for (const evenement& e : lu.evenements)
        r << phrase(e, QLatin1Char(',')).mid(10);
    return r;
}

TEST(journal_nouveaux_evenements, contacts_mail_orders_draws_and_named_shots_read_back_and_are_told)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    zepion& vipere = v.Item(2);
    const temoin_piece t(vipere);
    vipere.memo_position();
    vipere.avance(0.5);
    ASSERT_TRUE(a.j.manoeuvre(2, vipere, "mnu_tonneau_rnd", QStringLiteral("Début tonneau aléatoire"), 2,
                              t.empilees(vipere), QStringLiteral("à droite"), ordre_journal{3, 17})
                    .ok);
    ASSERT_TRUE(a.j.contact(genre_piece::voiture, 2, vipere,
                            {{genre_touche::voiture, 3, {}}, {genre_touche::decor, 2, {}}, {genre_touche::bord, 0, {}}})
                    .ok);
    ASSERT_TRUE(a.j.tir(tir{1, 2, 3, 4, 0.1}, true, false, QStringLiteral("Vipère"), QStringLiteral("100% Brutus")).ok);
    ASSERT_TRUE(a.j.tir(tir{1, 2, 3, 4, 0.1}, false, false, QStringLiteral("Vipère")).ok);
    ASSERT_TRUE(a.j.courrier(QStringLiteral("Zoé; l'aînée"), "tour1_zoe.txt", true).ok);
    ASSERT_TRUE(a.j.courrier(QStringLiteral("Paul"), "tour1_paul.txt", false).ok);
    a.j.fermer();

    const journal_lu lu = a.lire();
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    ASSERT_EQ(lu.evenements.size(), 8u);
    const mouvement& m = *lu.evenements[1].mvt();
    EXPECT_EQ(m.tirage, "à droite");
    EXPECT_EQ(m.ordre.phase, 3);
    EXPECT_EQ(m.ordre.ligne, 17);
    const auto& c = std::get<contact_journal>(lu.evenements[2].donnees);
    EXPECT_EQ(c.piece.index, 2);
    ASSERT_EQ(c.touches.size(), 3u);
    EXPECT_EQ(c.touches[0].nom, "100% Brutus");
    EXPECT_EQ(c.touches[1].genre, genre_touche::decor);
    EXPECT_EQ(c.touches[2].genre, genre_touche::bord);
    EXPECT_EQ(std::get<tir_journal>(lu.evenements[3].donnees).cible, "100% Brutus");
    EXPECT_EQ(std::get<courrier_journal>(lu.evenements[5].donnees).joueur, "Zoé; l'aînée");

    const QStringList p = corps(lu);
    EXPECT_TRUE(p[1].startsWith(QStringLiteral("Vipère (véhicule 2) : Début tonneau aléatoire : à droite, difficulté 2")))
        << p[1].toStdString();
    EXPECT_TRUE(p[1].endsWith(QStringLiteral(" (ordres, phase 3, ligne 17)."))) << p[1].toStdString();
    EXPECT_EQ(p[2], QStringLiteral("Contact : Vipère (véhicule 2) touche 100% Brutus (véhicule 3), Décor 2 et un "
                                   "obstacle du plateau."));
    EXPECT_TRUE(p[3].startsWith(QStringLiteral("Tir de Vipère sur 100% Brutus de (1 ; 2) vers (3 ; 4)"))) << p[3].toStdString();
    EXPECT_TRUE(p[4].startsWith(QStringLiteral("Tir de Vipère de (1 ; 2)"))) << p[4].toStdString();
    // A COURRIER line is a send: it is told as one.
    EXPECT_EQ(p[5], QStringLiteral("Courrier envoyé à Zoé; l'aînée : « tour1_zoe.txt »."));
    EXPECT_EQ(p[6], QStringLiteral("Échec de l'envoi du courrier à Paul : « tour1_paul.txt »."));
}

// The shooter and the target take their names' articles, as every sentence
// built on a name does.
TEST(journal_nouveaux_evenements, named_shots_take_the_articles_of_their_names)
{
    struct cas {
        const char* tireur;
        const char* cible;
        const char* debut;
    };
    const cas table[] = {
        {"Le Requin", "La Mouche", "Tir du Requin sur la Mouche de ("},
        {"L'Épervier", "Les Loups", "Tir de l'Épervier sur les Loups de ("},
        {"Écho", "Brutus", "Tir d'Écho sur Brutus de ("},
        {"Brutus", "", "Tir de Brutus de ("},
        {"", "Le Requin", "Tir sur le Requin de ("},
    };
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    for (const cas& c : table)
        ASSERT_TRUE(a.j.tir(tir{1, 2, 3, 4, 0.1}, true, false, QString::fromUtf8(c.tireur), QString::fromUtf8(c.cible)).ok);
    a.j.fermer();
    const journal_lu lu = a.lire();
    const QStringList p = corps(lu);
    ASSERT_GE(p.size(), static_cast<qsizetype>(std::size(table)) + 1);
    for (size_t k = 0; k < std::size(table); ++k)
        EXPECT_TRUE(p[static_cast<qsizetype>(k) + 1].startsWith(QString::fromUtf8(table[k].debut)))
            << p[static_cast<qsizetype>(k) + 1].toStdString();
}

TEST(journal_nouveaux_evenements, calls_without_the_new_fields_write_the_lines_of_before)
{
    // The example of the documentation, written before the optional fields:
    // it reads whole, and the writer gives the same line again.
    const QByteArray doc = lire_octets_fichier(QStringLiteral(VORLAN_DOCS "/journal.md"));
    const qsizetype debut = doc.indexOf("```\n", doc.indexOf("An example, written with a decimal comma:")) + 4;
    QByteArray exemple = doc.mid(debut, doc.indexOf("```", debut) - debut);
    exemple.replace("\n", "\r\n");
    const journal_lu lu = lire_journal_octets(vers_cp1252(exemple.toStdString()));
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    ASSERT_EQ(lu.evenements.size(), 10u);

    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    a.horloge.secondes = 6;
    a.j.set_horloge(a.horloge.f());
    ASSERT_TRUE(a.j.ouvrir(a.dossier.path(), QLatin1Char(','), &lu).ok);
    // The manoeuvre line of the example (number 7), once more as number 16.
    ASSERT_TRUE(a.j.debut("cars.txt", "decors.txt", v, d).ok);
    const mouvement& m = *lu.evenements[1].mvt();
    zepion vipere = v.Item(2);
    vipere.set_Posx(m.piece.pose.x);
    vipere.set_Posy(m.piece.pose.y);
    vipere.set_Angle(m.piece.pose.a);
    a.horloge.secondes = 6;
    ASSERT_TRUE(a.j.manoeuvre(2, vipere, m.commande, QString::fromStdString(m.legende), m.difficulte, m.empiles).ok);
    const QList<QByteArray> ecrites = lignes_de(a.octets());
    const QList<QByteArray> doc_lignes = lignes_de(vers_cp1252(exemple.toStdString()));
    QByteArray attendue = doc_lignes[6];
    attendue.replace("MANOEUVRE;7;", "MANOEUVRE;22;");
    EXPECT_EQ(ecrites.back(), resigner(attendue));
}

TEST(journal_nouveaux_evenements, optional_fields_are_read_or_passed_over_and_bad_ones_are_damage)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    a.j.tir(tir{1, 2, 3, 4, 0.1}, true, false);
    a.j.fermer();
    const QList<QByteArray> l = lignes_de(a.octets());
    ASSERT_TRUE(l[6].startsWith("TIR;"));
    struct cas {
        const char* ajout;
        bool dommage;
        const char* tireur;
    };
    const cas table[] = {
        {";tireur=Brutus", false, "Brutus"},
        {";plus_tard=42;tireur=Vip%C3%A8re", false, "Vip\xc3\x83\xc2\xa8re"},
        {";avenir=", false, ""},
        {";tireur=A;tireur=B", true, ""},
        {";Tireur=A", true, ""},
        {";sans_egal", true, ""},
        {";=x", true, ""},
        {";tireur=%ZZ", true, ""},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.ajout);
        QList<QByteArray> m = l;
        QByteArray& x = m[6];
        x.insert(x.lastIndexOf(';'), c.ajout);
        x = resigner(x);
        const journal_lu lu = lire_journal_octets(joindre(m));
        EXPECT_EQ(lu.dommages.size(), c.dommage ? 1u : 0u);
        if (!c.dommage) {
            ASSERT_EQ(lu.evenements.size(), 3u);
            EXPECT_EQ(std::get<tir_journal>(lu.evenements[1].donnees).tireur, c.tireur);
        } else {
            EXPECT_EQ(lu.dommages[0].ligne, 7);
        }
    }
}

TEST(journal_nouveaux_evenements, a_contact_comes_only_right_after_a_move_of_its_piece)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    const std::vector<touche_journal> bord{{genre_touche::bord, 0, {}}};
    EXPECT_FALSE(a.j.contact(genre_piece::voiture, 1, v.Item(1), bord).ok); // after the start
    avance(a.j, v, 1);
    EXPECT_FALSE(a.j.contact(genre_piece::voiture, 2, v.Item(2), bord).ok); // another piece
    EXPECT_FALSE(a.j.contact(genre_piece::voiture, 1, v.Item(1), {}).ok);    // nothing touched
    EXPECT_FALSE(a.j.contact(genre_piece::voiture, 1, v.Item(1), {{genre_touche::bord, 2, {}}}).ok);
    EXPECT_TRUE(a.j.contact(genre_piece::voiture, 1, v.Item(1), bord).ok);
    EXPECT_TRUE(a.j.contact(genre_piece::voiture, 1, v.Item(1), {{genre_touche::decor, 1, {}}}).ok);
    a.j.des(1, QStringLiteral("6"));
    EXPECT_FALSE(a.j.contact(genre_piece::voiture, 1, v.Item(1), bord).ok); // after the dice
    a.j.fermer();
    const journal_lu lu = a.lire();
    ASSERT_TRUE(lu.dommages.empty());
    EXPECT_EQ(lu.evenements.size(), 6u);

    // By hand: a contact moved after the dice, a piece the state has not.
    const QList<QByteArray> l = lignes_de(a.octets());
    QList<QByteArray> m = l;
    m.move(8, 9);
    m[8] = resigner(m[8].replace(";9;", ";10;"));
    m[9] = resigner(m[9].replace(";10;", ";9;"));
    EXPECT_EQ(lire_journal_octets(joindre(m)).dommages.size(), 1u);
    m = l;
    m[7] = resigner(m[7].replace(";bord;0", ";voiture;4"));
    const journal_lu faux = lire_journal_octets(joindre(m));
    ASSERT_EQ(faux.dommages.size(), 1u);
    EXPECT_TRUE(faux.dommages[0].raison.contains(QStringLiteral("pas de véhicule 4"))) << faux.dommages[0].raison.toStdString();
}

TEST(journal_mis_de_cote, taking_up_from_an_event_sets_the_later_ones_aside_and_loses_nothing)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    avance(a.j, v, 1); // event 1, 14:00:06: the one taken up
    avance(a.j, v, 1); // 2: mis-keyed
    avance(a.j, v, 2); // 3
    journal_lu lu = a.lire();
    // A reading that misses a line written since is refused.
    a.j.des(1, QStringLiteral("4"));
    EXPECT_FALSE(a.j.reprise_evenement(lu, 1, v, d).ok);
    lu = a.lire();
    // The referee takes up event 1: the past on show becomes the present, the
    // histories rebuilt as at a take-up.
    curseur_replay c(lu);
    ASSERT_TRUE(poser(c.aller(1), v, d));
    ASSERT_TRUE(a.j.reprise_evenement(lu, 1, v, d).ok);
    ASSERT_TRUE(appliquer(a.lire(), v, d).ok);
    EXPECT_NEAR(v.Item(2).Posy(), 18, 1e-9);
    avance(a.j, v, 3);
    const journal_lu apres = a.lire();
    ASSERT_TRUE(apres.dommages.empty()) << apres.dommages[0].message().toStdString();
    ASSERT_EQ(apres.evenements.size(), 7u);
    const bool ecartes[] = {false, false, true, true, true, false, false};
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_EQ(apres.evenements[k].ecarte, ecartes[k]) << k;
    EXPECT_EQ(apres.evenements[5].type, type_evenement::reprise);
    EXPECT_EQ(apres.evenements[5].etat()->ecartes, 3);
    const QStringList p = corps(apres);
    EXPECT_TRUE(p[2].endsWith(QStringLiteral(" (mis de côté)"))) << p[2].toStdString();
    EXPECT_FALSE(p[1].contains(QStringLiteral("mis de côté")));
    EXPECT_EQ(p[5], QStringLiteral("Reprise à l'événement de 14:00:06 : les 3 événements qui le suivaient sont mis de "
                                   "côté."));
    // The replay still shows what was set aside, and the take-up leaves it out.
    curseur_replay r(apres);
    EXPECT_NEAR(r.aller(3).voitures[1].pose.y, v.Item(2).Posy() + 1, 1e-9);
    EXPECT_NEAR(r.aller(5).voitures[0].pose.x, r.aller(1).voitures[0].pose.x, 1e-12);
    voitures v2;
    decors d2;
    petit_jeu(v2, d2);
    const recuperation an = analyser(apres, v2, d2);
    EXPECT_EQ(an.deplacements, 3); // event 1, the take-up, event 6
    ASSERT_TRUE(appliquer(apres, v2, d2).ok);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(v2.Item(i).Posx(), v.Item(i).Posx(), 1e-9) << i;
        EXPECT_NEAR(v2.Item(i).Posy(), v.Item(i).Posy(), 1e-9) << i;
    }
    // The history of vehicle 1 holds the move kept, not the one set aside.
    v.Item(1).undo();
    v2.Item(1).undo();
    EXPECT_NEAR(v2.Item(1).Posx(), v.Item(1).Posx(), 1e-9);
    EXPECT_NEAR(v2.Item(1).Posx(), 6, 1e-9);

    // Taking up an event set aside, or a REPRISE whose count is wrong, is refused.
    EXPECT_FALSE(a.j.reprise_evenement(apres, 3, v, d).ok);
    QList<QByteArray> l = lignes_de(a.octets());
    const int ligne_reprise = apres.evenements[5].ligne;
    ASSERT_TRUE(l[ligne_reprise - 1].contains(";3;2024-05-01 14:00:06;depuis=")) << l[ligne_reprise - 1].constData();
    l[ligne_reprise - 1] = resigner(l[ligne_reprise - 1].replace(";3;2024-05-01 14:00:06;depuis=", ";2;2024-05-01 14:00:06;depuis="));
    const journal_lu faux = lire_journal_octets(joindre(l));
    ASSERT_EQ(faux.dommages.size(), 1u);
    EXPECT_EQ(faux.dommages[0].ligne, ligne_reprise);
    // Its lines did not make it: nothing is set aside.
    for (const evenement& e : faux.evenements)
        EXPECT_FALSE(e.ecarte);
}

TEST(journal_mis_de_cote, reprendre_a_gives_the_poses_and_histories_of_a_take_up_and_notes_it)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    avance(a.j, v, 2); // 1
    avance(a.j, v, 2); // 2: taken up
    avance(a.j, v, 2); // 3, 4: mis-keyed
    avance(a.j, v, 1);
    const double y_apres_2 = 20;
    journal_lu lu = a.lire();
    // A stale reading changes nothing.
    a.j.des(1, QStringLiteral("2"));
    const double y_vif = v.Item(2).Posy();
    EXPECT_FALSE(reprendre_a(a.j, lu, 2, v, d).ok);
    EXPECT_DOUBLE_EQ(v.Item(2).Posy(), y_vif);
    lu = a.lire();
    EXPECT_FALSE(reprendre_a(a.j, lu, 99, v, d).ok);
    // The disk refuses the lines: they wait, and the pieces are taken up.
    a.j.set_ecriture([](int, const char*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    const resultat r = reprendre_a(a.j, lu, 2, v, d);
    EXPECT_FALSE(r.ok);
    EXPECT_GT(a.j.lignes_en_attente(), 0);
    a.j.set_ecriture({});
    EXPECT_NEAR(v.Item(2).Posy(), y_apres_2, 1e-9);
    EXPECT_NEAR(v.Item(1).Posx(), 6, 1e-9);
    // The history holds the two moves kept: undo goes 20, 19, 18.
    v.Item(2).undo();
    EXPECT_NEAR(v.Item(2).Posy(), 19, 1e-9);
    v.Item(2).redo();
    ASSERT_TRUE(a.j.synchroniser().ok);
    const journal_lu apres = a.lire();
    ASSERT_TRUE(apres.dommages.empty()) << apres.dommages[0].message().toStdString();
    EXPECT_EQ(apres.evenements.back().type, type_evenement::reprise);
    EXPECT_EQ(apres.evenements.back().etat()->ecartes, 3);
    // A take-up of that journal gives the same pieces and histories.
    voitures v2;
    decors d2;
    petit_jeu(v2, d2);
    ASSERT_TRUE(appliquer(apres, v2, d2).ok);
    for (int u = 0; u < 3; ++u) {
        EXPECT_NEAR(v2.Item(2).Posy(), v.Item(2).Posy(), 1e-9) << u;
        v.Item(2).undo();
        v2.Item(2).undo();
    }
}

TEST(journal_gestes, a_gesture_is_one_event_in_the_reading_and_one_step_of_the_cursor)
{
    atelier a;
    voitures v;
    decors d;
    v.Add({12.5, 8, PI / 2, 1, 2, "Brutus", "b.png"});
    v.Add({30, 8, 0, 1, 2, "Vipère", "v.png"});
    d.Add({10, 24, 0, 4, 3, "Hangar", "h.png"});
    ASSERT_TRUE(a.ouvrir().ok);
    a.j.debut("cars.txt", "decors.txt", v, d);
    zepion& b = v.Item(1);
    const double pas[][2] = {{13, 8.5}, {13.5, 9}, {14, 9.25}};
    for (int k = 0; k < 3; ++k) {
        const temoin_piece t(b);
        if (k == 0)
            b.memo_position();
        b.set_Posx(pas[k][0]);
        b.set_Posy(pas[k][1]);
        a.j.pose(geste::glisser, genre_piece::voiture, 1, b, t.empilees(b), k == 0);
        if (k == 1)
            a.j.contact(genre_piece::voiture, 1, b, {{genre_touche::voiture, 2, {}}});
    }
    d.Item(1).set_Angle(0.5);
    a.j.pose(geste::pivoter, genre_piece::decor, 1, d.Item(1), {}, true);
    avance(a.j, v, 2);
    const journal_lu lu = a.lire();
    ASSERT_TRUE(lu.dommages.empty());
    // 0 DEBUT, 1-2 steps, 3 contact, 4 last step, 5 pivot, 6 manoeuvre.
    ASSERT_EQ(lu.evenements.size(), 7u);
    EXPECT_EQ(lu.evenements[4].debut_geste, 1);
    EXPECT_EQ(lu.fin_geste(1), 4);
    EXPECT_EQ(lu.fin_geste(3), 3);
    const std::vector<int> montres = lu.evenements_montres(0);
    EXPECT_EQ(montres, (std::vector<int>{0, 3, 4, 5, 6}));
    const QStringList p = phrases_montrees(lu, 0, QLatin1Char(','));
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[2].mid(10), QStringLiteral("Brutus glissé de (12,5 ; 8) à (14 ; 9,25), cap 90°"));
    EXPECT_EQ(p[2].left(8), heure(lu.evenements[1].quand));
    EXPECT_EQ(phrase(lu, 2, QLatin1Char(',')), p[2]);
    EXPECT_EQ(p[3].mid(10), QStringLiteral("Hangar tourné de (10 ; 24), cap 0° à (10 ; 24), cap 28,6°"));
    // One event alone still tells its step.
    EXPECT_TRUE(phrase(lu.evenements[1], QLatin1Char(',')).contains(QStringLiteral("jusqu'à (13 ; 8,5)")));

    // "Lecture" and the step buttons: one gesture, one step.
    curseur_replay c(lu);
    EXPECT_EQ(c.suivant(-1), 0);
    EXPECT_EQ(c.suivant(0), 3);
    EXPECT_EQ(c.suivant(3), 4);
    EXPECT_EQ(c.suivant(1), 3);
    EXPECT_EQ(c.suivant(4), 5);
    EXPECT_EQ(c.suivant(6), 6);
    EXPECT_EQ(c.precedent(6), 5);
    EXPECT_EQ(c.precedent(5), 4);
    EXPECT_EQ(c.precedent(4), 3);
    EXPECT_EQ(c.precedent(3), 0);
    EXPECT_EQ(c.precedent(2), 0);
    EXPECT_EQ(c.precedent(0), -1);
    EXPECT_DOUBLE_EQ(c.aller(c.suivant(3)).voitures[0].pose.y, 9.25);
}

} // namespace
} // namespace vorlan::test

namespace vorlan::test {
namespace {

// The players' replies: a message taken and an answer sent read back field
// for field and are told; a line the reader would refuse is never written,
// and a hand-changed one is damage.
TEST(journal_reponses, messages_taken_and_answers_read_back_and_are_told)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    ASSERT_TRUE(a.j.recu(QStringLiteral("Zoé; l'aînée"), QStringLiteral("100% Brutus"), "valide",
                         "courrier/tour-1/recus/001-100-brutus.eml")
                    .ok);
    ASSERT_TRUE(a.j.recu(QStringLiteral("mallory@ailleurs.fr"), QStringLiteral("Vipère"), "refuse",
                         "courrier/tour-1/recus/002-vipere.eml")
                    .ok);
    ASSERT_TRUE(a.j.recu(QStringLiteral("Paul"), QString(), "en_retard", "courrier/tour-1/recus/003-vehicule.eml").ok);
    ASSERT_TRUE(a.j.reponse(QStringLiteral("Zoé; l'aînée"), "courrier/tour-1/recus/001-100-brutus.reponse.eml",
                            "a1;b2%c3@arbitre.fr", true)
                    .ok);
    ASSERT_TRUE(a.j.reponse(QStringLiteral("Paul"), "courrier/tour-1/recus/003-vehicule.reponse.eml", {}, false).ok);
    // A message with no From: nobody named.
    ASSERT_TRUE(a.j.recu(QString(), QStringLiteral("Vipère"), "refuse", "courrier/tour-1/recus/004-vipere.eml").ok);
    // Nothing the reader would take for damage goes out.
    const std::int64_t avant = a.j.dernier_numero();
    EXPECT_FALSE(a.j.recu(QStringLiteral("Paul"), QStringLiteral("Vipère"), "bof", "x.eml").ok);
    EXPECT_FALSE(a.j.recu(QStringLiteral("Paul"), QStringLiteral("Vipère"), "valide", QString()).ok);
    EXPECT_FALSE(a.j.reponse(QStringLiteral("Paul"), QString(), "id@x", true).ok);
    EXPECT_EQ(a.j.dernier_numero(), avant);
    a.j.fermer();

    const journal_lu lu = a.lire();
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    ASSERT_EQ(lu.evenements.size(), 8u);
    const auto& r = std::get<recu_journal>(lu.evenements[1].donnees);
    EXPECT_EQ(r.joueur, "Zoé; l'aînée");
    EXPECT_EQ(r.vehicule, "100% Brutus");
    EXPECT_EQ(r.issue, "valide");
    EXPECT_EQ(r.fichier, "courrier/tour-1/recus/001-100-brutus.eml");
    EXPECT_EQ(std::get<recu_journal>(lu.evenements[3].donnees).vehicule, "");
    const auto& e = std::get<reponse_journal>(lu.evenements[4].donnees);
    EXPECT_EQ(e.joueur, "Zoé; l'aînée");
    EXPECT_EQ(e.fichier, "courrier/tour-1/recus/001-100-brutus.reponse.eml");
    EXPECT_EQ(e.message_id, "a1;b2%c3@arbitre.fr");
    EXPECT_TRUE(e.reussi);
    EXPECT_FALSE(std::get<reponse_journal>(lu.evenements[5].donnees).reussi);
    for (const evenement& x : lu.evenements)
        EXPECT_EQ(std::get_if<courrier_journal>(&x.donnees), nullptr); // no reply is a turn mail sent

    const QStringList p = corps(lu);
    EXPECT_EQ(p[1], QStringLiteral("Message de Zoé; l'aînée pour 100% Brutus relevé : ordres valides, archivé dans "
                                   "« courrier/tour-1/recus/001-100-brutus.eml »."));
    EXPECT_EQ(p[2], QStringLiteral("Message de mallory@ailleurs.fr pour Vipère relevé : refusé, archivé dans "
                                   "« courrier/tour-1/recus/002-vipere.eml »."));
    EXPECT_EQ(p[3], QStringLiteral("Message de Paul relevé : reçu après l'échéance, archivé dans "
                                   "« courrier/tour-1/recus/003-vehicule.eml »."));
    EXPECT_EQ(p[4], QStringLiteral("Réponse envoyée à Zoé; l'aînée : « courrier/tour-1/recus/001-100-brutus.reponse.eml »."));
    EXPECT_EQ(p[5], QStringLiteral("Échec de l'envoi de la réponse à Paul : « courrier/tour-1/recus/003-vehicule.reponse.eml »."));
    EXPECT_EQ(p[6], QStringLiteral("Message sans expéditeur pour Vipère relevé : refusé, archivé dans "
                                   "« courrier/tour-1/recus/004-vipere.eml »."));

    // Lines changed by hand: an outcome or a result the reader does not
    // know, a field missing, an empty file, are damage of that line alone.
    const QList<QByteArray> l = lignes_de(a.octets());
    struct cas {
        int ligne; // 0-based
        const char* avant;
        const char* apres;
    };
    const cas table[] = {
        {6, ";valide;", ";valable;"},
        {6, ";valide;", ";;"},
        {6, ";courrier/tour-1/recus/001-100-brutus.eml", ""},
        {6, ";courrier/tour-1/recus/001-100-brutus.eml", ";"},
        {9, ";ok", ";oui"},
        {9, ";ok", ""},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(std::string(c.avant) + " -> " + c.apres);
        QList<QByteArray> m = l;
        ASSERT_TRUE(m[c.ligne].contains(c.avant)) << m[c.ligne].constData();
        m[c.ligne] = resigner(m[c.ligne].replace(c.avant, c.apres));
        const journal_lu faux = lire_journal_octets(joindre(m));
        ASSERT_EQ(faux.dommages.size(), 1u);
        EXPECT_EQ(faux.dommages[0].ligne, c.ligne + 1);
        EXPECT_EQ(faux.evenements.size(), lu.evenements.size() - 1);
    }
}

// Replies move nothing: the replay, the take-up and "Reprendre à cet
// événement" pass over them, and give the poses a journal without them
// gives.
TEST(journal_reponses, replay_take_up_and_taking_up_from_one_change_no_pose)
{
    atelier a, sans;
    voitures v, vs;
    decors d, ds;
    commencer(a, v, d);
    commencer(sans, vs, ds);
    avance(a.j, v, 1); // 1
    avance(sans.j, vs, 1);
    ASSERT_TRUE(a.j.recu(QStringLiteral("Zoé"), QStringLiteral("Vipère"), "valide", "courrier/tour-1/recus/001-vipere.eml").ok); // 2
    ASSERT_TRUE(a.j.reponse(QStringLiteral("Zoé"), "courrier/tour-1/recus/001-vipere.reponse.eml", "id@a", true).ok); // 3
    avance(a.j, v, 2); // 4
    avance(sans.j, vs, 2);
    const journal_lu lu = a.lire();
    const journal_lu lu_sans = sans.lire();
    ASSERT_TRUE(lu.dommages.empty());
    ASSERT_EQ(lu.evenements.size(), 5u);

    curseur_replay c(lu);
    for (int k : {2, 3})
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(c.aller(k).voitures[i].pose.x, curseur_replay(lu).aller(1).voitures[i].pose.x) << k << i;
            EXPECT_EQ(c.aller(k).voitures[i].pose.y, curseur_replay(lu).aller(1).voitures[i].pose.y) << k << i;
        }
    // A gesture-free step goes through each of them, as through any event.
    EXPECT_EQ(c.suivant(1), 2);
    EXPECT_EQ(c.suivant(2), 3);

    // The take-up counts the same moves and rebuilds the same poses.
    voitures v1, v2;
    decors d1, d2;
    petit_jeu(v1, d1);
    petit_jeu(v2, d2);
    EXPECT_EQ(analyser(lu, v1, d1).deplacements, analyser(lu_sans, v2, d2).deplacements);
    ASSERT_TRUE(appliquer(lu, v1, d1).ok);
    ASSERT_TRUE(appliquer(lu_sans, v2, d2).ok);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(v1.Item(i).Posx(), v2.Item(i).Posx()) << i;
        EXPECT_EQ(v1.Item(i).Posy(), v2.Item(i).Posy()) << i;
        EXPECT_EQ(v1.Item(i).Angle(), v2.Item(i).Angle()) << i;
    }

    // Taken up at the message taken: the move after the answer is set
    // aside, the two reply lines are not, and the pieces stand as after
    // the first move.
    ASSERT_TRUE(poser(c.aller(2), v, d));
    ASSERT_TRUE(a.j.reprise_evenement(lu, 2, v, d).ok);
    const journal_lu apres = a.lire();
    ASSERT_TRUE(apres.dommages.empty()) << apres.dommages[0].message().toStdString();
    const bool ecartes[] = {false, false, false, true, true, false};
    ASSERT_EQ(apres.evenements.size(), std::size(ecartes));
    for (std::size_t k = 0; k < std::size(ecartes); ++k)
        EXPECT_EQ(apres.evenements[k].ecarte, ecartes[k]) << k;
    EXPECT_EQ(apres.evenements.back().etat()->ecartes, 2);
    voitures v3;
    decors d3;
    petit_jeu(v3, d3);
    ASSERT_TRUE(appliquer(apres, v3, d3).ok);
    EXPECT_NEAR(v3.Item(1).Posx(), curseur_replay(lu).aller(1).voitures[0].pose.x, 1e-12);
    EXPECT_NEAR(v3.Item(2).Posy(), 18, 1e-12);
    EXPECT_EQ(analyser(apres, v1, d1).deplacements, 2); // the first move and the take-up
}

} // namespace
} // namespace vorlan::test
