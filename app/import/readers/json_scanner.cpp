#include "app/import/readers/json_scanner.h"

#include <fcntl.h>
#include <unistd.h>
#include <zstd.h>

#include <charconv>
#include <cstring>

#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::size_t kHugeTextBytes = 2 << 20;
constexpr std::size_t kMaxLineBytes = 64 << 20;

bool isCompressed(const QString& path) { return path.endsWith(u".zst"); }

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const auto isSpace = [](char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); };
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool isOutOfRange(std::string_view number) {
  const auto overflows = [&](auto value) {
    const auto [end, error] = std::from_chars(number.begin(), number.end(), value);
    return error == std::errc::result_out_of_range && end == number.end();
  };
  return overflows(std::int64_t{}) || overflows(double{});
}

void nullifyHugeNumbers(std::string& json) {
  bool inString = false;
  for (std::size_t at = 0; at < json.size(); ++at) {
    if (json[at] == '"') inString = !inString;
    if (inString) {
      at += json[at] == '\\';
    } else if (json[at] == '-' || (json[at] >= '0' && json[at] <= '9')) {
      const std::size_t length = std::min(json.find_first_not_of("0123456789+-.eE", at), json.size()) - at;
      if (isOutOfRange(std::string_view(json).substr(at, length))) {
        json.replace(at, length, std::string("null").append(length - 4, ' '));
      }
      at += length - 1;
    }
  }
}

}  // namespace

JsonLeaf JsonLeaf::of(JsonView value) {
  if (!value.exists()) return {};
  if (value.isNull()) return ofKind(Kind::null);
  if (const auto text = value.text()) return ofText(*text);
  if (const auto boolean = value.boolean()) return ofBoolean(*boolean);
  if (const auto integer = value.integer()) return ofInteger(*integer);
  if (const auto number = value.number()) return ofNumber(*number);
  return ofKind(value.isObject() ? Kind::object : Kind::array);
}

JsonView ScannedLine::whole() {
  if (!whole_) whole_ = scanner_.parse(text_);
  return *whole_;
}

// A file's bytes from some offset on, decompressed when its name says so.
class JsonScanner::Source {
 public:
  Source(const QString& path, std::int64_t offset)
      : path_(path), file_(FileDescriptor::open(path, O_RDONLY | O_NONBLOCK)), offset_(offset) {
    if (!isCompressed(path)) return;
    decoder_.reset(ZSTD_createDStream());
    if (!decoder_) throw std::bad_alloc();
    compressed_.resize(ZSTD_DStreamInSize());
  }

  // 0 at the end.
  Result<std::size_t> read(std::span<char> into) { return decoder_ ? decompress(into) : readRaw(into); }

 private:
  Result<std::size_t> readRaw(std::span<char> into) {
    TAVI_TRY(file_);
    const ssize_t count = TEMP_FAILURE_RETRY(::pread(file_->get(), into.data(), into.size(), offset_));
    if (count < 0) return lastFileError("read", path_);
    offset_ += count;
    return std::size_t(count);
  }

  Result<std::size_t> decompress(std::span<char> into) {
    ZSTD_outBuffer output{into.data(), into.size(), 0};
    while (output.pos == 0) {
      if (input_.pos == input_.size) {
        const auto count = readRaw(compressed_);
        TAVI_TRY(count);
        if (*count == 0 && isFrameComplete_) break;
        input_ = {compressed_.data(), *count, 0};
      }
      const std::size_t status = ZSTD_decompressStream(decoder_.get(), &output, &input_);
      const bool isCutShort = input_.size == 0 && output.pos == 0;
      if (ZSTD_isError(status) || isCutShort) return Error{fmt("Cannot decompress {}", path_)};
      isFrameComplete_ = status == 0;
    }
    return output.pos;
  }

  QString path_;
  Result<FileDescriptor> file_;
  std::int64_t offset_;
  std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> decoder_{nullptr, ZSTD_freeDStream};
  std::vector<char> compressed_;
  ZSTD_inBuffer input_{};
  bool isFrameComplete_ = false;
};

// Only one thread at a time may hold a huge text, and it gives the memory back, so that eight need no more than one.
class JsonScanner::RoomForHugeText {
 public:
  explicit RoomForHugeText(JsonScanner& scanner) : scanner_(scanner) {}

  ~RoomForHugeText() {
    if (!turn_) return;
    scanner_.parser_ = simdjson::dom::parser();
    scanner_.onDemand_ = OnDemandReader::forThisCpu();
    scanner_.buffer_.reset();
    scanner_.capacity_ = 0;
  }

  void claim() {
    static std::mutex room;
    if (!turn_) turn_ = std::unique_lock(room);
  }

 private:
  JsonScanner& scanner_;
  std::unique_lock<std::mutex> turn_;
};

std::vector<FileSlice> slicesOf(const HistoryFile& file, std::int64_t sliceBytes) {
  std::vector<FileSlice> slices{{file.path}};
  for (std::int64_t cut = sliceBytes; cut < file.size && !isCompressed(file.path); cut += sliceBytes) {
    slices.back().end = cut;
    slices.push_back({file.path, cut});
  }
  return slices;
}

ScanOutcome JsonScanner::forEachLine(const FileSlice& slice, const Visit& visit) {
  // The line that runs into the slice is the previous slice's. Starting a byte early shows whether there is one.
  bool skipping = slice.begin > 0;
  std::int64_t bufferOffset = slice.begin - skipping;
  Source source(slice.path, bufferOffset);
  RoomForHugeText room(*this);
  ScanOutcome outcome = ScanOutcome::whole;

  for (std::size_t carried = 0;;) {
    if (bufferOffset >= context_.limits().fileBytes) {
      if (slice.begin <= context_.limits().fileBytes) context_.noteFileCutShort();  // Once, by the slice that met it.
      return ScanOutcome::cutShort;
    }
    const auto count = readBlock(source, carried, room);
    if (!count) {
      if (slice.begin == 0) context_.noteUnreadableFile();
      return ScanOutcome::failed;
    }
    const std::string_view text(buffer_.get(), carried + *count);
    if (*count == 0) {
      // The agent may be writing this line now, so a character cut in half says nothing about the file.
      visitLines(text, visit);
      return outcome;
    }

    std::size_t start = 0;
    const auto isPastSlice = [&] { return bufferOffset + std::int64_t(start) >= slice.end; };
    // The bytes carried over were not looked at for a carriage return.
    bool mayHoldReturn = carried > 0;
    for (std::size_t end = lineEndFrom(text, carried, mayHoldReturn); end != text.npos;
         end = lineEndFrom(text, start, mayHoldReturn)) {
      if (!std::exchange(skipping, false) && !visitLines(text.substr(start, end - start), visit, mayHoldReturn)) {
        outcome = ScanOutcome::notUtf8;
      }
      mayHoldReturn = false;
      start = end + 1;
      if (isPastSlice()) return outcome;
    }
    if (!skipping && text.size() - start > kMaxLineBytes) {
      ScannedLine absurd(*this, nullptr, {});
      absurd.whole_ = JsonView();
      visit(absurd);
      skipping = true;
    }
    if (skipping) start = text.size();
    if (isPastSlice()) return outcome;

    carried = text.size() - start;
    if (start > 0) std::memmove(buffer_.get(), text.data() + start, carried);
    bufferOffset += std::int64_t(start);
  }
}

void JsonScanner::readWhole(const QString& path, const std::function<Result<void>(JsonStreamReader&)>& read) {
  Source source(path, 0);
  bool isUnreadable = false;
  JsonStreamReader reader([&](std::span<char> into) {
    context_.throwIfStopped();
    auto count = source.read(into);
    isUnreadable = !count;
    return count;
  });
  static_cast<void>(read(reader));
  if (isUnreadable) context_.noteUnreadableFile();
}

Result<std::size_t> JsonScanner::readBlock(Source& source, std::size_t offset, RoomForHugeText& room) {
  context_.throwIfStopped();
  if (offset > kHugeTextBytes) room.claim();
  if (const std::size_t needed = offset + kScannedBlockBytes + simdjson::SIMDJSON_PADDING; needed > capacity_) {
    // realloc moves a large block's pages rather than copying them, and pages never touched cost nothing.
    void* const grown = std::realloc(buffer_.get(), 2 * needed);
    if (!grown) throw std::bad_alloc();
    static_cast<void>(buffer_.release());
    buffer_.reset(static_cast<char*>(grown));
    capacity_ = 2 * needed;
  }
  return source.read({buffer_.get() + offset, kScannedBlockBytes});
}

// The next line feed from `from` on, or npos. Where the CPU allows, carriage returns are looked for on the way, and
// `mayHoldReturn` set only where the bytes before it hold one; the reader notes what the read of the line needs of
// its backslashes on the same loads.
std::size_t JsonScanner::lineEndFrom(std::string_view text, std::size_t from, bool& mayHoldReturn) {
  if (!onDemand_) {
    mayHoldReturn = true;
    return text.find('\n', from);
  }
  const std::size_t end = onDemand_->lineBreakFrom(text, from);
  if (end == text.npos || text[end] == '\n') return end;
  mayHoldReturn = true;
  return text.find('\n', end);
}

// A carriage return ends a line too, where the text may hold one. False when the text is not UTF-8.
bool JsonScanner::visitLines(std::string_view text, const Visit& visit, bool mayHoldReturn) {
  bool isUtf8 = true;
  for (std::size_t start = 0, end = 0; start < text.size(); start = end + 1) {
    end = mayHoldReturn ? std::min(text.find('\r', start), text.size()) : text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    if (line.empty()) continue;
    ScannedLine scanned(*this, onDemand_.get(), line);
    visit(scanned);
    if (!scanned.wasRead_ && !scanned.whole().exists() && !simdjson::validate_utf8(line)) isUtf8 = false;
  }
  return isUtf8;
}

JsonView JsonScanner::parse(std::string_view padded) {
  simdjson::dom::element root;
  auto error = parser_.parse(padded.data(), padded.size(), false).get(root);
  if (error == simdjson::STRING_ERROR || error == simdjson::NUMBER_ERROR) {
    std::string repaired;
    repaired.reserve(padded.size() + simdjson::SIMDJSON_PADDING);
    repaired = padded;
    repairLoneSurrogates(repaired);
    nullifyHugeNumbers(repaired);
    error = parser_.parse(repaired).get(root);
  }
  return error ? JsonView() : JsonView(root);
}

}  // namespace tavi
