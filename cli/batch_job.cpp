// The batch's job: one picture per row of a CSV file.
#include <filesystem>
#include <memory>
#include <sstream>

#include "cli/jobs.h"
#include "graphics/png_file.h"
#include "stamp/date_pattern.h"
#include "system/command_line.h"
#include "system/executable_path.h"
#include "system/messages.h"

namespace marupo {
namespace {

// The batch's CSV file, read in pieces where it is a file; a pipe or a device (standard
// input, a FIFO) is read whole first, since it can be read only once.
std::unique_ptr<ByteSource> OpenCsv(const std::string& path) {
    if (const std::optional<std::string> reason = UnreadableReason(path))
        throw BadInput{Filled(Tr("--batch: cannot read {1}: {2}"), {path, *reason})};
    std::error_code error;
    if (std::filesystem::is_regular_file(PathOf(path), error)) {
        auto file = std::make_unique<FileSource>(path);
        if (file->IsOpen()) return file;
    }
    errno = 0;
    std::ifstream stream(PathOf(path), std::ios::binary);
    if (!stream)
        throw BadInput{Filled(Tr("--batch: cannot read {1}: {2}"),
                              {path, std::generic_category().message(errno ? errno : EACCES)})};
    std::ostringstream contents;
    contents << stream.rdbuf();
    return std::make_unique<TextSource>(contents.str());
}

// The folder of a batch's pictures, made where it is missing (its parent must exist).
void MakeFolder(const std::string& outDir) {
    const std::filesystem::path folder = PathOf(outDir);
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return;
    if (std::filesystem::exists(folder, error))
        throw BadInput{Filled(Tr("--out-dir: {1} is no folder"), {outDir})};
    if (!std::filesystem::create_directory(folder, error) || error)
        throw Exception(Filled(Tr("cannot create {1}: {2}"), {outDir, error.message()}));
}

// A date cell as a spreadsheet or a person writes it (date_pattern.h).
TDateTime CellDate(const std::string& text) {
    try {
        return EncodeDate(ReadWrittenDate(text));
    } catch (const EDatePattern& e) {
        throw BadInput{Filled(Tr("date: {1}"), {e.Message()})};
    }
}

}  // namespace

// One picture per row after the header, into the folder, as PNG or as the vectors that the
// request names; a row with a problem is reported with the line it begins on and skipped.
// The file is read through first, so that a file that is no batch (not text, no header, no
// rows) is refused before anything is made. A write that
// fails for want of room ends the batch there. Status 0 when every row was written, 2 when
// a row was bad input, 1 when a picture could not be written or the pictures could not be
// put on the disk.
int RunBatch(const Request& request) {
    const std::string& csv = request.csv;
    const std::string& outDir = request.outDir;
    CsvEncoding encoding = request.encoding;
    const std::unique_ptr<ByteSource> source = OpenCsv(csv);
    int rows = 0;
    try {
        if (encoding == CsvEncoding::Detect) encoding = DetectCsvEncoding(*source);
        ReadCsvRows(*source, encoding, [&](CsvRow& row) {
            if (row.number == 0 && !IsBatchHeader(row.fields)) {
                throw BadInput{Filled(Tr("the first row is not the header \"{1}\" or \"{2}\" (date "
                                         "and size may be left out; 部署 and 氏名 may stand for "
                                         "上段 and 下段)"),
                                      {kBatchHeader, kJapaneseBatchHeader})};
            }
            rows = row.number;
        });
        source->Rewind();
    } catch (const BadInput& e) {
        throw BadInput{Filled(Tr("--batch: {1}: {2}"), {csv, e.message})};
    } catch (const Exception& e) {
        throw BadInput{Filled(Tr("--batch: {1}: {2}"), {csv, e.Message()})};
    }
    if (rows == 0) throw BadInput{Filled(Tr("--batch: {1}: no rows"), {csv})};
    MakeFolder(outDir);

    const char mark = SystemPathRules().folderMarks.front();
    const std::string prefix = outDir.back() == mark ? outDir : outDir + mark;
    const int digits = BatchNumberDigits(rows);
    const char* const extension = !request.vectorFormat                        ? ".png"
                                  : *request.vectorFormat == VectorFormat::Svg ? ".svg"
                                                                               : ".pdf";

    const bool progress = ErrorIsTerminal();
    KeepFreedMemoryForReuse();
    int status = 0;
    int written = 0;
    std::unique_ptr<TBitmap> picture;
    // Each picture replaces its file whole; all of them reach the disk in one go at the end.
    PendingSyncs syncs;
    // A complaint on a line of its own, below the progress line where there is one.
    const auto complain = [&](const std::string& message) {
        PrintErrorLine((progress ? "\n" : "") + std::string("marupo-render: ") + message);
    };
    struct OutOfRoom {};
    const auto drawRow = [&](const CsvRow& csvRow) {
        const int number = csvRow.number;
        const std::vector<std::string>& row = csvRow.fields;
        if (number == 0) return;
        const auto report = [&](const std::string& message, int rowStatus) {
            complain(Filled(Tr("line {1}: {2}"), {std::to_string(csvRow.line), message}));
            status = status == 0 || rowStatus == kCannotWrite ? rowStatus : status;
        };
        try {
            if (row.size() < 2 || row.size() > 4)
                throw BadInput{
                    Filled(Tr("has {1} fields, not 2 to 4"), {std::to_string(row.size())})};
            StampInputs inputs;
            inputs.topText = StampText(Tr("top text"), row[0]);
            inputs.bottomText = StampText(Tr("bottom text"), row[1]);
            const std::string date = row.size() > 2 ? Trimmed(HalfWidth(row[2])) : "";
            inputs.date = date.empty() ? request.date.value_or(Now()) : CellDate(date);
            inputs.fontSize = request.fontSize;
            const std::string size = row.size() > 3 ? Trimmed(HalfWidth(row[3])) : "";
            if (!size.empty()) {
                const std::optional<int> points = FontSizeFrom(size);
                if (!points) {
                    throw BadInput{Filled(Tr("size: \"{1}\" is no whole number of points; 16, 10 "
                                             "and 8 draw the texts"),
                                          {size})};
                }
                inputs.fontSize = *points;
            }
            const AnsiString dateText =
                DateText(inputs.date, request.datePattern, request.separator);
            for (const std::string& warning : CutWarnings(request.format, inputs, dateText))
                complain(Filled(Tr("line {1}: {2}"), {std::to_string(csvRow.line), warning}));
            const std::string path = prefix + BatchFileName(number, row[1], digits, extension);
            if (request.vectorFormat) {
                SaveStampVectors(request, inputs, dateText, path, AtLink::Replace, &syncs);
            } else {
                DrawStampWithDateText(picture, PngDrawing(request.format, request.png), inputs,
                                      dateText);
                SavePngFile(*picture, path, request.png, AtLink::Replace, &syncs);
            }
            ++written;
        } catch (const BadInput& e) {
            report(e.message, kBadInput);
        } catch (const EWriteError& e) {
            if (!IsLackOfSpace(e.Reason())) {
                report(e.Message(), kCannotWrite);
            } else {
                report(Filled(Tr("{1}; the batch stops there, {2} of {3} pictures written"),
                              {e.Message(), std::to_string(written), std::to_string(rows)}),
                       kCannotWrite);
                throw OutOfRoom{};
            }
        } catch (const Exception& e) {
            report(e.Message(), kCannotWrite);
        }
        if (progress) {
            PrintProgress(
                Filled(Tr("{1}/{2} rows, {3} pictures"),
                       {std::to_string(number), std::to_string(rows), std::to_string(written)}));
        }
    };
    // What was written is put on the disk however the batch ends.
    const auto sync = [&] {
        if (const std::error_code error = syncs.Sync()) {
            complain(Filled(Tr("cannot put the pictures in {1} on the disk: {2}"),
                            {outDir, error.message()}));
            status = kCannotWrite;
        }
    };
    try {
        ReadCsvRows(*source, encoding, drawRow);
    } catch (const OutOfRoom&) {
        sync();
        return kCannotWrite;
    } catch (const Exception& e) {
        // The file changed under the batch.
        complain(Filled(Tr("--batch: {1}: {2}"), {csv, e.Message()}));
        sync();
        return kBadInput;
    }
    if (progress) PrintErrorLine("");
    sync();
    return status;
}

}  // namespace marupo
