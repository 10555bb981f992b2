// PNG through the Windows Imaging Component, encoded in memory first and then written whole.
#include "graphics/png_file.h"

#include "system/win32/windows_api.h"
// after windows.h
#include <objbase.h>
#include <wincodec.h>

#include <vector>

#include "system/exception.h"
#include "system/file_replace.h"
#include "system/messages.h"

namespace marupo {
namespace {

// A COM interface pointer released at the end of its scope.
template <class Interface>
class ComPtr {
  public:
    ComPtr() = default;
    ~ComPtr() {
        if (m_p) m_p->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // Out gives a creating call the address of the held pointer; here it is only used on pointers
    // that are still empty.
    Interface** Out() { return &m_p; }
    Interface* operator->() const { return m_p; }
    Interface* Get() const { return m_p; }

  private:
    Interface* m_p = nullptr;
};

class ComScope {
  public:
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // A successful CoInitializeEx, S_FALSE included, has to be balanced; a failed one, such as
        // a thread already in another apartment mode, must not be.
        if (SUCCEEDED(m_result)) CoUninitialize();
    }

  private:
    HRESULT m_result;
};

// The bitmap as PNG bytes, 24-bit colour, or no bytes where WIC fails.
std::string EncodePng(const TBitmap& bitmap, const PngOptions& options) {
    const bool transparentWhite = options.transparentWhite;
    // The COM scope is declared before the interface pointers, so they are all released before COM
    // is uninitialised.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(factory.Out()))))
        return {};
    ComPtr<IStream> stream;
    // The stream allocates its own memory and frees it when it is released.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) return {};
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)))
        return {};
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) ||
        FAILED(frame->Initialize(nullptr)))
        return {};
    const UINT width = static_cast<UINT>(bitmap.Width());
    const UINT height = static_cast<UINT>(bitmap.Height());
    const WICPixelFormatGUID wanted =
        transparentWhite ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    WICPixelFormatGUID format = wanted;
    // SetPixelFormat may substitute the nearest format it supports; the rows below are laid out
    // only for the wanted one, so a substitute counts as failure.
    if (FAILED(frame->SetSize(width, height)) || FAILED(frame->SetPixelFormat(&format)) ||
        format != wanted)
        return {};
    if (options.dotsPerInch > 0 &&
        FAILED(frame->SetResolution(options.dotsPerInch, options.dotsPerInch)))
        return {};
    const UINT bytesPerPixel = transparentWhite ? 4 : 3;
    // Rows are padded to a multiple of 4 bytes: a width of 5 at 3 bytes a pixel gives 15 bytes,
    // padded to 16.
    const UINT stride = (width * bytesPerPixel + 3) / 4 * 4;
    std::vector<BYTE> rows(static_cast<std::size_t>(stride) * height);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            // Each pixel goes through TBitmap::Pixel, which flushes GDI on every call.
            const TColor drawn = bitmap.Pixel(static_cast<int>(x), static_cast<int>(y));
            const bool paper = drawn == clWhite;
            // White stays white, and every other colour becomes inkShownAs where that is set.
            const TColor c = paper ? drawn : options.inkShownAs.value_or(drawn);
            BYTE* pixel = &rows[y * stride + x * bytesPerPixel];
            // WIC's BGR formats store blue first.
            pixel[0] = c.blue;
            pixel[1] = c.green;
            pixel[2] = c.red;
            if (transparentWhite) pixel[3] = paper ? 0 : 255;
        }
    }
    // The frame has to be committed before the encoder.
    if (FAILED(frame->WritePixels(height, stride, static_cast<UINT>(rows.size()), rows.data())) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return {};
    HGLOBAL memory = nullptr;
    // The HGLOBAL may be larger than what was written, so Stat supplies the true length to copy.
    if (FAILED(GetHGlobalFromStream(stream.Get(), &memory))) return {};
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return {};
    const void* bytes = GlobalLock(memory);
    if (!bytes) return {};
    std::string png(static_cast<const char*>(bytes), static_cast<std::size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return png;
}

}  // namespace

void SavePngFile(const TBitmap& bitmap, const std::string& path, const PngOptions& options,
                 AtLink atLink, PendingSyncs* pending) {
    const std::string png = EncodePng(bitmap, options);
    // An empty string is how EncodePng reports that any step failed.
    if (png.empty())
        throw Exception(
            Filled(Tr("cannot write {1}: the picture could not be encoded as PNG"), {path}));
    if (const std::error_code error = ReplaceFileContents(path, png, atLink, pending)) {
        throw EWriteError(path, error);
    }
}

}  // namespace marupo
