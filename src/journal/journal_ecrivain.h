#pragma once

#include "files/tirs.h"
#include "journal/evenement.h"
#include "model/collection.h"

#include <QChar>
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace vorlan {

struct journal_lu;
class ligne_journal;

// The mouse and history commands that change one piece's pose.
enum class geste { glisser, pivoter, annuler, refaire };

// Appends the events of a game to its journal.txt. Each call writes its
// line(s) at once (one write to the system, no buffer), so that the line is
// on its way to the disk before the next command runs; the disk sync runs on
// a thread of its own at every start, load, save, turn and at the close.
// The first failure of the disk returns a French message; later ones return
// ok=false without one, and play goes on.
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
    resultat debut(const QString& fichier_voitures, const QString& fichier_decors, const voitures& v,
                           const decors& d);
    // Right after debut, when the positions of the journal were taken up
    // (refused anywhere else). Every other event needs a debut first.
    resultat reprise(int deplacements, horodatage dernier);

    // Vehicle `index` (1-based) after the manoeuvre `commande` (its menu
    // objectName, "mnu_toupie_droit_suite(2)" for a spin phase) captioned
    // `legende`, run with `difficulte`; `empiles` are the poses it pushed
    // onto the vehicle's history (temoin_piece::empilees).
    resultat manoeuvre(int index, const zepion& v, std::string_view commande, const QString& legende,
                               int difficulte, const std::vector<position>& empiles);
    // Piece `index` of its collection after a mouse step or an undo/redo.
    resultat pose(geste g, genre_piece genre, int index, const zepion& p,
                          const std::vector<position>& empiles = {});

    resultat des(int nombre, const QString& ligne);
    resultat tir(const vorlan::tir& t, bool garde, bool autre);
    // "&Load": the file read, then every piece as it now stands.
    resultat chargement(const QString& fichier, const voitures& v, const decors& d);
    resultat sauvegarde(quoi_sauve quoi, const QString& fichier, bool reussi);
    resultat vues(int fichiers, bool reussi);
    resultat image(const QString& fichier, bool reussi);
    // "Nouveau tour": the marker of turn tour() + 1.
    resultat nouveau_tour();

    // Asks the sync thread to put everything written on the disk; returns
    // at once.
    resultat synchroniser();
    // FIN, a last sync waited for, and the file closed.
    resultat fermer();

    bool ouvert() const;
    int tour() const { return tour_; }
    const QString& fichier() const { return fichier_; }

    // Tests: the clock, and the sync (gets the file descriptor, returns 0 or
    // an errno value; it runs on the sync thread).
    void set_horloge(std::function<horodatage()> h) { horloge_ = std::move(h); }
    void set_synchro(std::function<int(int)> s);

private:
    class synchro;

    resultat echec(const QString& raison);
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
    std::function<horodatage()> horloge_;
    std::function<int(int)> faire_synchro_;
    std::unique_ptr<synchro> synchro_;
};

} // namespace vorlan
