#pragma once

#include <QString>
#include <QStringList>

namespace vorlan {

// What one of the referee's jobs did, for the window to show and the command
// line to print: the files it wrote, the messages it sent, what it had to
// tell while it went on, and each failure as one French sentence.
struct [[nodiscard]] bilan {
    // How the job ended, as the command line's exit status tells it.
    enum class fin { reussi = 0, echoue = 1, fautes = 2 };

    QStringList ecrits;         // paths of the files written
    QStringList envoyes;        // the players a message went to
    QStringList avertissements; // told; the job went on
    QStringList echecs;         // French, one sentence (or paragraph) each
    QString legende;            // the window's caption of what was done
    // What a box lists, one line each, where the caption sums up (each
    // player whose message did not go, and why).
    QStringList details;
    QString sortie;             // what the command line prints on its standard output
    fin statut = fin::reussi;

    bool ok() const { return statut == fin::reussi && echecs.isEmpty(); }
    int code_sortie() const { return ok() ? 0 : statut == fin::reussi ? 1 : static_cast<int>(statut); }
    // A failure: the job ends with it.
    bilan& echouer(const QString& message)
    {
        echecs << message;
        if (statut == fin::reussi)
            statut = fin::echoue;
        return *this;
    }
    QString message_echecs() const { return echecs.join(QLatin1Char('\n')); }
    // What a later job of the same run did, added to this one's: its files,
    // players, warnings, failures, lines and output; its caption when it has
    // one; its end when this one had none worse.
    void ajouter(const bilan& b)
    {
        ecrits << b.ecrits;
        envoyes << b.envoyes;
        avertissements << b.avertissements;
        echecs << b.echecs;
        details << b.details;
        sortie += b.sortie;
        if (!b.legende.isEmpty())
            legende = b.legende;
        if (statut == fin::reussi)
            statut = b.statut;
    }
};

} // namespace vorlan
