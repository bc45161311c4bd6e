// The reply reader on any bytes: the MIME reading and the text extraction
// never fail, and every line they give is one line of the text it came from.
#include "commun.h"
#include "courrier/reponse.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace vorlan;
    // Qt's HTML reader wants an application for its fonts.
    static int argc = 1;
    static char nom[] = "fuzz_reponse";
    static char* argv[] = {nom, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto m = lire_message_recu(octets);
    if (!m)
        return 0;
    const formulaire f{QStringLiteral("Brutus"), 3, {QStringLiteral("Bonjour Nadia,")}};
    for (const texte_recu& t : m->textes) {
        const QStringList lignes = t.texte.split(QLatin1Char('\n'));
        for (const ligne_recue& l : lignes_ordres(t, f)) {
            VERIFIER(l.ligne >= 1 && l.ligne <= lignes.size());
            VERIFIER(!l.texte.trimmed().isEmpty());
        }
    }
    return 0;
}
