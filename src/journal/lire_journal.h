#pragma once

#include "journal/evenement.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace vorlan {

// The name of the journal in a game folder.
QString fichier_journal(const QString& dossier);

// A place where the journal stops being trusted.
struct dommage {
    int ligne = 0;        // 1-based line of the file
    QString raison;       // what is wrong with it, in French
    int lignes_ignorees = 0; // lines passed over, up to the line where trust comes back or the end
    int reprise = 0;         // the line where trust comes back; 0: the damage lasts to the end
    bool deja_dit = false;   // a later start line says it was told to the user
    // « Journal endommagé à la ligne 12 : ... » and what is left out.
    QString message() const;
};

// A line read and used as far as it could be, because damage took what it
// builds on (a REPRISE naming an event the reader lost): told to the user
// like damage, but no line is lost.
struct avis_journal {
    int ligne = 0;
    QString raison;
    bool deja_dit = false;
    // « Journal, ligne 80 : ... »
    QString message() const;
};

// One turn: its number and its events [premier, fin).
struct tour_journal {
    int numero = 1;
    int premier = 0;
    int fin = 0;
};

// A journal as read back: its trusted events, its turns and its damage.
struct journal_lu {
    QString fichier;
    bool existe = false;
    QString erreur;                    // the file exists but cannot be read (French)
    std::vector<evenement> evenements; // every trusted event, in file order
    std::vector<tour_journal> tours;   // in file order; empty when there is no event
    std::vector<dommage> dommages;     // in file order
    std::vector<avis_journal> avis;    // in file order
    int lignes = 0;                    // lines in the file
    bool fin_coupee = false;           // the last byte is not a line end
    std::int64_t dernier_numero = 0;   // of the last trusted line
    std::int64_t numero_max = 0;       // the highest on a line of sound CRC, trusted or not
    int tour = 1;                      // the turn in progress at the end

    // The turn holding event k, as an index into `tours`; -1 when none.
    int tour_de(int k) const;
    // The number of the last turn the events reach (1 without events): the
    // turn whose mail is written and sent.
    int tour_en_cours() const { return tours.empty() ? 1 : tours.back().numero; }
    // The last event of the mouse gesture that event k is a step of (k
    // itself for any other event); the first is evenements[k].debut_geste.
    int fin_geste(int k) const;
    // Whether event k is shown by the reading: any event but a step that
    // its gesture's next step follows.
    bool montre(int k) const;
    // The events of turn `tour` as the reading shows them: one per event,
    // and one per gesture (its last step, whose poses are those it left).
    std::vector<int> evenements_montres(int tour) const;
};

// The index of the trusted event whose line carries sequence number n (the
// last such when an old journal gives a number twice); -1 when none.
int indice_du_numero(const std::vector<evenement>& evenements, std::int64_t n);

// The index of the last trusted event whose number is at most n (the event
// a REPRISE takes up, or the last one before it when damage took it); -1
// when none.
int indice_repris(const std::vector<evenement>& evenements, std::int64_t n);

// Reads a journal. Never changes the file. A damaged line costs that line:
// trust comes back at the next sound line that reads in the state in force
// (a start, or a load, when the damage took the pieces); a sound save line
// is kept wherever it stands.
journal_lu lire_journal(const QString& fichier);
// The same on bytes already read.
journal_lu lire_journal_octets(const QByteArray& octets);

} // namespace vorlan
