// Contacts found by the game in progress after every move of a vehicle:
// manoeuvres, undo and redo, drag steps; the caption and the signal; the
// check that turns them off.
#include "aide_partie.h"

#include <QPainter>

using namespace vorlan;
using namespace vorlan::test;

namespace {

// Noire faces +x, its front 0.5 inch from Blanche's rear; a crate lies
// below; the board has a black band from x = 20 to 24.
void preparer(const dossier_partie& d)
{
    QImage board(48, 32, QImage::Format_RGB32);
    board.fill(qRgb(200, 190, 150));
    QPainter(&board).fillRect(20, 0, 4, 32, Qt::black);
    board.save(d.chemin("board.png"));
    d.ecrire("cars.txt", "10;16;0;2;4;Noire;noire.png;0;0;0;0\r\n"
                         "14.5;16;0;2;4;Blanche;blanche.png;0;0;0;0\r\n"
                         "16;5;0;1;2;Grise;noire.png;0;0;0;0\r\n");
    d.ecrire("decors.txt", "10;10;0;2;1;Caisse;noire.png\r\n");
}

struct dossier_contacts : dossier_partie {
    dossier_contacts() { preparer(*this); }
};

struct compteur {
    int signaux = 0;
    explicit compteur(partie& p) { QObject::connect(&p, &partie::contacts_changes, [this] { ++signaux; }); }
};

} // namespace

TEST(contacts_partie, une_manoeuvre_trouve_et_dit_le_contact)
{
    dossier_contacts d;
    partie_ouverte o(d);
    ecoute e(o.p);
    compteur c(o.p);
    ASSERT_TRUE(o.p.signale_contacts()); // on at the start
    o.p.touche('s');
    EXPECT_EQ(o.p.vehicule_contacts(), 1);
    EXPECT_EQ(o.p.contacts(), (std::vector<piece_touchee>{{piece_touchee::genre::vehicule, 2}}));
    EXPECT_EQ(c.signaux, 1);
    EXPECT_TRUE(e.legendes.last().endsWith(QStringLiteral("  —  Contact : Noire touche Blanche")))
        << e.legendes.last().toStdString();
    EXPECT_TRUE(e.legendes.last().startsWith(o.p.etat()));
    // The journal: the contact right after the move that made it.
    EXPECT_EQ(mots(d.lire("journal.txt")).mid(mots(d.lire("journal.txt")).size() - 2),
              QStringList({"MANOEUVRE", "CONTACT"}));
    EXPECT_TRUE(d.lire("journal.txt").contains(";voiture;1;Noire;1;voiture;2;"));

    // Undo from the overlap: the way back starts in contact.
    ASSERT_TRUE(o.p.annuler());
    EXPECT_EQ(o.p.contacts().size(), 1u);
    // Reversing half an inch from clear: no contact, the marks go.
    o.p.touche('x');
    EXPECT_TRUE(o.p.contacts().empty());
    EXPECT_EQ(e.legendes.last(), o.p.etat());
    EXPECT_EQ(c.signaux, 3);
    // Undo and redo of the reversing, both clear of Blanche.
    ASSERT_TRUE(o.p.annuler());
    ASSERT_TRUE(o.p.refaire());
    EXPECT_TRUE(o.p.contacts().empty());
}

TEST(contacts_partie, plateau_et_decor_par_le_geste)
{
    dossier_contacts d;
    partie_ouverte o(d);
    // Dragging Noire down onto the crate, one step.
    ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 10, 11.5, true));
    EXPECT_EQ(o.p.contacts(), (std::vector<piece_touchee>{{piece_touchee::genre::decor, 1}}));
    // A step that moves nothing writes no line, and so no contact either.
    const int lignes = mots(d.lire("journal.txt")).size();
    ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 10, 11.5, false));
    EXPECT_EQ(o.p.contacts().size(), 1u);
    EXPECT_EQ(mots(d.lire("journal.txt")).size(), lignes);
    EXPECT_EQ(mots(d.lire("journal.txt")).last(), QStringLiteral("CONTACT"));
    EXPECT_EQ(o.p.legende_contacts(), QStringLiteral("Contact : Noire touche le décor « Caisse »"));
    // Grise drives into the black band: the board is touched, on the way
    // through the band and out the other side.
    ASSERT_TRUE(o.p.choisir_voiture(3));
    for (int k = 0; k < 3; ++k)
        o.p.touche('s');
    EXPECT_EQ(o.p.vehicule_contacts(), 3);
    EXPECT_EQ(o.p.contacts(), (std::vector<piece_touchee>{{piece_touchee::genre::plateau, 0}}));
    EXPECT_EQ(o.p.legende_contacts(), QStringLiteral("Contact : Grise touche un obstacle du plateau"));
}

TEST(contacts_partie, un_geste_note_un_contact_quand_il_vient)
{
    dossier_contacts d;
    partie_ouverte o(d);
    auto contacts_notes = [&] { return mots(d.lire("journal.txt")).count(QStringLiteral("CONTACT")); };
    // One drag of Noire into Blanche, then along her, in small steps: every
    // step touches, one CONTACT line.
    for (int k = 0; k <= 12; ++k)
        ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 10 + 0.25 * k, 16, k == 0));
    ASSERT_EQ(o.p.contacts(), (std::vector<piece_touchee>{{piece_touchee::genre::vehicule, 2}}));
    EXPECT_EQ(contacts_notes(), 1);
    // Back clear of her (the step that leaves her still sweeps her) and into
    // her again, the same gesture: it comes again.
    ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 9, 16, false));
    EXPECT_EQ(contacts_notes(), 1);
    ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 8, 16, false));
    EXPECT_TRUE(o.p.contacts().empty());
    ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 13, 16, false));
    EXPECT_EQ(contacts_notes(), 2);
    // Into the crate as well: another set of pieces, written.
    ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 10, 11.5, false));
    EXPECT_EQ(o.p.contacts().size(), 2u);
    EXPECT_EQ(contacts_notes(), 3);
    // A new gesture that starts in contact tells it at its first step.
    ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 10.1, 11.5, true));
    EXPECT_EQ(o.p.contacts(), (std::vector<piece_touchee>{{piece_touchee::genre::decor, 1}}));
    EXPECT_EQ(contacts_notes(), 4);
    // The caption says the contact at every step all the same.
    EXPECT_FALSE(o.p.legende_contacts().isEmpty());
}

TEST(contacts_partie, la_coche_les_eteint)
{
    dossier_contacts d;
    partie_ouverte o(d);
    ecoute e(o.p);
    o.p.touche('s');
    ASSERT_FALSE(o.p.contacts().empty());
    compteur c(o.p);
    o.p.signaler_contacts(false);
    EXPECT_TRUE(o.p.contacts().empty());
    EXPECT_EQ(c.signaux, 1); // the marks go at once
    o.p.touche('s');
    EXPECT_TRUE(o.p.contacts().empty());
    EXPECT_EQ(e.legendes.last(), o.p.etat());
    o.p.signaler_contacts(true);
    o.p.touche('s');
    EXPECT_FALSE(o.p.contacts().empty());
}

// The contacts are of the last vehicle moved: choosing another vehicle
// keeps the marks, and its status line does not claim them.
TEST(contacts_partie, la_legende_est_celle_du_vehicule_choisi)
{
    dossier_contacts d;
    partie_ouverte o(d);
    ecoute e(o.p);
    o.p.touche('s');
    ASSERT_TRUE(o.p.choisir_voiture(2));
    EXPECT_EQ(o.p.vehicule_contacts(), 1);
    EXPECT_EQ(e.legendes.last(), o.p.etat());
}
