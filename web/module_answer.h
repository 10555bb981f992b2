#pragma once

// How a module's functions answer the page: with their result, or where a call fails, with
// a fallback, the reason kept for the module's marupo_error().
#include <exception>
#include <new>
#include <string>

#include "system/exception.h"

namespace marupo {

// Why the module's last call failed; empty after one that did not.
inline std::string g_moduleError;

template <class Result, class Call>
Result Answer(Result fallback, Call call) {
    g_moduleError.clear();
    try {
        return call();
    } catch (const Exception& e) {
        g_moduleError = e.Message();
    } catch (const std::bad_alloc&) {
        g_moduleError = "メモリーが足りません";
    } catch (const std::exception& e) {
        g_moduleError = e.what();
    }
    return fallback;
}

}  // namespace marupo
