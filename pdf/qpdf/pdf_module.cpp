// The entry of the PDF stamping module.
#include "pdf/pdf_module.h"

#include <new>
#include <type_traits>

#include "system/messages.h"

MARUPO_MODULE_EXPORT marupo::PdfModuleResult marupo_stamp_into_pdf(
    std::string_view document, const marupo::VectorDrawing& stamp,
    const marupo::PdfStampPlace& place, const marupo::PdfStampNote& note, std::string& text) {
    using marupo::PdfModuleResult;
    try {
#ifdef _WIN32
        // The module holds a copy of its own of the messages' runtime, which has to find the
        // catalogs itself; on Linux the program's binding is the process's.
        static const bool language = (marupo::UseTheUsersLanguage(), true);
        (void)language;
#endif
        text = marupo::StampIntoPdf(document, stamp, place, note);
        return PdfModuleResult::Done;
    } catch (const marupo::EPdfRefused& e) {
        text = e.Message();
        return PdfModuleResult::Refused;
    } catch (const marupo::Exception& e) {
        text = e.Message();
        return PdfModuleResult::Failed;
    } catch (const std::bad_alloc&) {
        return PdfModuleResult::OutOfMemory;
    } catch (const std::exception& e) {
        text = e.what();
        return PdfModuleResult::Failed;
    }
}

// The entry has the type that the program calls it by.
static_assert(std::is_same_v<decltype(&marupo_stamp_into_pdf), marupo::PdfModuleEntry>);
