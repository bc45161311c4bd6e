// Windows-1252 text: any bytes decode to valid UTF-8 and encode back to the
// same bytes; any UTF-8 (valid or not) encodes to at most as many bytes,
// which then survive a round trip.
#include "commun.h"
#include "files/champs.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::string u = vorlan::depuis_cp1252(octets);
    // Valid UTF-8 survives Qt's decoder unchanged.
    VERIFIER(QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size())).toStdString() == u);
    VERIFIER(vorlan::vers_cp1252(u) == octets);

    const std::string s = vorlan::fuzz::texte(data, size);
    const QByteArray b = vorlan::vers_cp1252(s);
    VERIFIER(static_cast<std::size_t>(b.size()) <= s.size());
    VERIFIER(vorlan::vers_cp1252(vorlan::depuis_cp1252(b)) == b);
    return 0;
}
