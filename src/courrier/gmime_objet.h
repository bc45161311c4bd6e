#pragma once

#include <gmime/gmime.h>

#include <memory>
#include <mutex>

namespace vorlan {

// GMime set up once for the whole program, whoever composes or reads first.
inline void initialiser_gmime()
{
    static std::once_flag fait;
    std::call_once(fait, [] { g_mime_init(); });
}

// A GMime object owned as a unique_ptr: its reference dropped at the end.
struct liberer_objet_gmime {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <class T>
using objet_gmime = std::unique_ptr<T, liberer_objet_gmime>;

} // namespace vorlan
