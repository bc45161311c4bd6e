// Cutting lines into fields, and the line reader: every field is the text
// between two ";", fields a line does not reach keep their text, a line of
// 31 fields or more is refused after its first 30; lines end at LF, with the
// CR before it dropped.
#include "commun.h"
#include "files/champs.h"
#include "files/fichier_texte.h"

#include <vector>

namespace {

std::vector<std::string> morceaux(const std::string& ligne)
{
    std::vector<std::string> m(1);
    for (char c : ligne) {
        if (c == ';')
            m.emplace_back();
        else
            m.back() += c;
    }
    return m;
}

void verifier_champs(const std::string& ligne)
{
    vorlan::champs_ligne champs;
    for (std::size_t k = 0; k < champs.size(); ++k)
        champs[k] = "avant " + std::to_string(k);
    const vorlan::champs_ligne avant = champs;
    const std::vector<std::string> m = morceaux(ligne);
    const bool ok = vorlan::couper_champs(ligne, champs);
    VERIFIER(ok == (m.size() <= champs.size()));
    for (std::size_t k = 0; k < champs.size(); ++k)
        VERIFIER(champs[k] == (k < m.size() ? m[k] : avant[k]));
}

void verifier_lignes(const QByteArray& octets)
{
    // The lines by hand: cut at LF, one CR before it dropped, a last line
    // without LF kept when it is not empty.
    std::vector<QByteArray> attendues;
    qsizetype debut = 0;
    while (debut < octets.size()) {
        qsizetype fin = octets.indexOf('\n', debut);
        const qsizetype suite = fin < 0 ? octets.size() : fin + 1;
        if (fin < 0)
            fin = octets.size();
        QByteArray l = octets.mid(debut, fin - debut);
        if (l.endsWith('\r'))
            l.chop(1);
        attendues.push_back(l);
        debut = suite;
    }
    vorlan::lecteur_lignes lecteur(octets);
    std::string ligne;
    for (const QByteArray& l : attendues) {
        VERIFIER(lecteur.suivante(ligne));
        VERIFIER(ligne == vorlan::depuis_cp1252(l));
        verifier_champs(ligne);
    }
    VERIFIER(!lecteur.suivante(ligne));
    VERIFIER(!lecteur.suivante(ligne));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string t = vorlan::fuzz::texte(data, size);
    verifier_champs(t);
    verifier_lignes(QByteArray(t.data(), static_cast<qsizetype>(t.size())));
    return 0;
}
