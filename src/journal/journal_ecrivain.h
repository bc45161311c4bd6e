#pragma once

#include "files/tirs.h"
#include "journal/evenement.h"
#include "model/collection.h"

#include <QChar>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace vorlan {

struct journal_lu;
class ligne_journal;

// The mouse and history commands that change one piece's pose.
enum class geste { glisser, pivoter, annuler, refaire };

// Appends the events of a game to its journal.txt. Each call writes its
// line(s) at once (one write to the system, no buffer), so that the line is
// on its way to the disk before the next command runs; the disk sync runs on
// a thread of its own at every start, load, save, turn and at the close.
// Lines the disk refuses wait in order and go out with the next write that
// works. The first failure of an outage returns a French message saying how
// many lines wait; later ones return ok=false without one, and play goes on.
// True when another run holds the journal of `dossier` (a window open on
// the same game): a batch run that changes the game must then leave it.
bool journal_tenu_ailleurs(const QString& dossier);

class journal_ecrivain {
public:
    journal_ecrivain();
    ~journal_ecrivain(); // closes the journal (FIN written, synced) when open
    journal_ecrivain(const journal_ecrivain&) = delete;
    journal_ecrivain& operator=(const journal_ecrivain&) = delete;

    // Opens dossier/journal.txt for appending, creating it when missing, and
    // carries on the numbering and the turn of what it holds (`existant`,
    // read here when null). After a cut last line it starts a new line. A
    // journal that exists but cannot be read is not written to.
    resultat ouvrir(const QString& dossier, QChar separateur, const journal_lu* existant = nullptr);

    // The start of this run: the files read and every piece as it stands.
    // `dommages_vus`: the line of the last damage of the journal that this
    // run told the user (0: none), so that later runs do not tell it again.
    resultat debut(const QString& fichier_voitures, const QString& fichier_decors, const voitures& v,
                   const decors& d, int dommages_vus = 0);
    // Right after debut, when the positions of the journal were taken up
    // (refused anywhere else). Every other event needs a debut first.
    resultat reprise(int deplacements, horodatage dernier);
    // "Reprendre à cet événement": event k of `lu` (the journal as read
    // back, which must hold every line written so far) becomes the
    // present; the events after it are set aside, and every piece is
    // written as it now stands (the poses of event k).
    resultat reprise_evenement(const journal_lu& lu, int k, const voitures& v, const decors& d);

    // Vehicle `index` (1-based) after the manoeuvre `commande` (its menu
    // objectName, "mnu_toupie_droit_suite(2)" for a spin phase) captioned
    // `legende`, run with `difficulte`; `empiles` are the poses it pushed
    // onto the vehicle's history (temoin_piece::empilees).
    // `tirage`: what a random manoeuvre drew, in French ("à droite"; the
    // random spin: side and corner); `ordre`: the phase and line of the
    // orders that ran it (phase 0: none).
    resultat manoeuvre(int index, const zepion& v, std::string_view commande, const QString& legende,
                       int difficulte, const std::vector<position>& empiles, const QString& tirage = {},
                       ordre_journal ordre = {});
    // Piece `index` of its collection after a mouse step or an undo/redo.
    // `premier_pas`: this step starts a gesture (the mouse was pressed);
    // needed only where the file could not tell it otherwise, a second
    // gesture of the same kind on the same scenery piece right after one.
    resultat pose(geste g, genre_piece genre, int index, const zepion& p,
                  const std::vector<position>& empiles = {}, bool premier_pas = false);
    // Right after the move of piece `index` that caused it: what it touched.
    resultat contact(genre_piece genre, int index, const zepion& p, const std::vector<touche_journal>& touches);

    resultat des(int nombre, const QString& ligne);
    // `tireur`, `cible`: the names of the shooter and of the piece under the
    // aimed point, empty when none.
    resultat tir(const vorlan::tir& t, bool garde, bool autre, const QString& tireur = {},
                 const QString& cible = {});
    // "Annuler la phase": the vehicles `vehicules` (1-based) of phase `phase`
    // as they now stand, each after pushing `empilees[k]` (the pose the
    // phase had left it at) onto its history.
    resultat phase_annulee(int phase, const voitures& v, const std::vector<int>& vehicules,
                           const std::vector<position>& empilees);
    // A player's mail: the player, the file written, whether it was.
    resultat courrier(const QString& joueur, const QString& fichier, bool reussi);
    // The players' replies: a message taken (the player, or the sender's
    // address when he is no player; the vehicle of its thread; valide,
    // a_corriger, refuse or en_retard; the archived file), and an answer
    // given to the sending command (its file, its Message-ID, whether it
    // went); the player is empty for a message with no sender. Refused with
    // nothing written: another outcome, an empty file.
    resultat recu(const QString& joueur, const QString& vehicule, std::string_view issue, const QString& fichier);
    resultat reponse(const QString& joueur, const QString& fichier, const QByteArray& message_id, bool reussi);
    // A turn's deadline set: "2027-03-28 12:00" in the referee's time, and
    // the instant in milliseconds since 1970.
    resultat echeance(int tour, const QString& locale, std::int64_t ms);
    // "&Load": the file read, then every piece as it now stands.
    resultat chargement(const QString& fichier, const voitures& v, const decors& d);
    resultat sauvegarde(quoi_sauve quoi, const QString& fichier, bool reussi);
    resultat vues(int fichiers, bool reussi);
    resultat image(const QString& fichier, bool reussi);
    // "Nouveau tour": the marker of turn tour() + 1.
    resultat nouveau_tour();

    // Sets aside room on the disk for `octets` more bytes of lines, the
    // file's size unchanged, so that the lines of a run of orders cannot be
    // refused half way. Fails, saying why, when the disk has not the room
    // (or the journal is not open, or lines already wait for the disk).
    resultat reserver(std::int64_t octets);

    // Asks the sync thread to put everything written on the disk; returns
    // at once.
    resultat synchroniser();
    // FIN, a last sync waited for, and the file closed.
    resultat fermer();
    // Tests: a run that stops dead, as a crash ends it: no FIN, and the
    // file closed (so freed for the next run) as the system closes it.
    void abandonner();

    bool ouvert() const;
    // A start was written since the opening: events may follow.
    bool en_seance() const { return seance_; }
    // The sequence number of the last line written (or waiting).
    std::int64_t dernier_numero() const { return numero_; }
    // Lines written by the program that the disk has not taken yet.
    int lignes_en_attente() const { return lignes_en_attente_; }
    int tour() const { return tour_; }
    const QString& fichier() const { return fichier_; }

    // Tests: the clock, and the sync (gets the file descriptor, returns 0 or
    // an errno value; it runs on the sync thread).
    void set_horloge(std::function<horodatage()> h) { horloge_ = std::move(h); }
    void set_synchro(std::function<int(int)> s);
    // Tests: the system's write (as ::write: bytes taken, or -1 and errno);
    // an empty function puts ::write back.
    void set_ecriture(std::function<ssize_t(int, const char*, std::size_t)> e);

private:
    class synchro;

    resultat echec(const QString& raison);
    QString texte_en_attente() const;
    resultat ecrire(const QByteArray& lignes, bool synchroniser_apres);
    resultat hors_seance() const;
    resultat hors_bornes(const char* quoi) const;
    ligne_journal ligne(std::string_view mot);
    ligne_journal ligne(type_evenement t);
    void etat(QByteArray& dest, const voitures& v, const decors& d);

    QString fichier_;
    QChar separateur_ = QLatin1Char('.');
    int fd_ = -1;
    std::int64_t numero_ = 0;
    int tour_ = 1;
    bool nouvelle_ligne_ = false; // the file does not end with a line end
    bool averti_ = false;         // the one warning was given
    bool seance_ = false;         // a start was written since the opening
    bool apres_debut_ = false;    // the last event written was the start
    // The last event written, for the rules that depend on it (gestures,
    // contacts): its kind and, for a move, its piece.
    type_evenement dernier_type_ = type_evenement::fin;
    genre_piece dernier_genre_ = genre_piece::voiture;
    int dernier_index_ = 0;
    std::function<horodatage()> horloge_;
    std::function<int(int)> faire_synchro_;
    std::function<ssize_t(int, const char*, std::size_t)> ecriture_;
    QByteArray en_attente_;     // lines refused by the disk, in order
    int lignes_en_attente_ = 0;
    std::unique_ptr<synchro> synchro_;
};

} // namespace vorlan
