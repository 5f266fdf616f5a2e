// Engine byte streams: readers over disk files and memory blocks, a writer to
// disk files, and the path helpers of the stream unit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Serialization/PClusterFormat.h"

namespace Kavex::PSerialization {

// Byte block with the engine array's ownership rule: bit 31 of the count
// word set = the storage is borrowed and never freed here (PMemory blocks).
struct PStreamByteArray {
    static constexpr uint32_t kBorrowed = 0x80000000u;
    uint32_t countWord = 0;
    uint8_t* data = nullptr;
    uint32_t count() const { return countWord & ~kBorrowed; }
    bool owned() const { return !(countWord & kBorrowed); }
    void release();
    ~PStreamByteArray() { release(); }
};

class PStream : public PMemoryBase {
public:
    PStream() = default;
    PStream(const PStream&) = delete;
    PStream& operator=(const PStream&) = delete;
    virtual ~PStream();
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool open(const char* path) = 0;
    virtual bool reopen() = 0;

    const char* getPath() const { return m_path; }
    PResult getLastOpenResult() const { return m_lastOpenResult; }

    // The last separator ('/' or '\\') of a path, or null.
    static const char* FindFileNameStart(const char* path);
    static const char* FindLastSeparator(const char* path) { return FindFileNameStart(path); }
    static const char* FindFirstSeparator(const char* path);

    // Path helpers (out-parameters replaced; 1 null argument, 6 climbing
    // above a drive root).
    static const char* SplitPath(std::string& directory, const char* path);
    static PResult MakeAbsolutePath(std::string& out, const char* path);
    static PResult ClearPath(const char* path, std::string& out);
    static PResult RemoveExtension(const char* path, std::string& out);
    static PResult GetDirectory(const char* path, std::string& out);
    static PResult NormalizePathInPlace(const char* path, char* buffer);
    static PResult NormalizePath(const char* path, std::string& out);
    static PResult JoinPath(const char* name, const char* directory, std::string& out);
    // Relative path of `path` from the directory of `baseFile`; false when
    // path is null or either normal form is empty.
    static bool MakeRelativePath(const char* path, const char* baseFile, std::string& out);
    static bool MakeRelativeToDirectory(const char* directory, const char* path, std::string& out);

protected:
    // Replaces the stored path by a copy (null clears it); false when the
    // copy cannot be made (the old path stays).
    bool setPath(const char* path);

    PResult m_lastOpenResult = kResultAccessDenied;
    char* m_path = nullptr;
};

class PStreamReader : public PStream {
public:
    virtual uint32_t readBytes(void* buffer, uint32_t length) = 0;
    virtual uint32_t seekBytes(int32_t offset) = 0;

    uint32_t read(void* buffer, uint32_t length);
    PResult readExact(void* buffer, uint32_t length);
    uint32_t skip(int32_t offset);
    // Everything from the position to the end in a new block (free with
    // PMemory::Free); null when memory runs out.
    uint8_t* readRemainingAlloc(uint32_t* countOut, uint32_t terminate);
    PResult readToEnd(PArray<PUInt8>& array, uint32_t terminate);
    PResult readToEnd(PStreamByteArray& array, uint32_t terminate);

    uint32_t getPosition() const { return m_position; }
    uint32_t getSize() const { return m_size; }
    static constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;

    // Bytes from the position to the end, as far as the stream can tell
    // (a file reader asks the file system, though its size stays unknown);
    // kUnknownRemaining when it cannot. Readers of untrusted data bound
    // every count and size by it.
    virtual uint64_t bytesRemaining() const;
    static constexpr uint64_t kUnknownRemaining = UINT64_MAX;

protected:
    PResult readToEndInto(uint32_t& countWord, uint8_t*& data, uint32_t terminate);

    uint32_t m_position = 0;
    uint32_t m_size = kUnknownSize;
};

class PStreamWriter : public PStream {
public:
    virtual bool writeBytes(const void* data, uint32_t length) = 0;
    PResult write(const void* data, uint32_t length);
    uint32_t getBytesWritten() const { return m_bytesWritten; }

protected:
    uint32_t m_bytesWritten = 0;
};

// Thin layer over buffered C files.
class PStreamFileMacOSX {
public:
    PResult open(const char* path, bool forReading);
    bool close();
    bool isOpen() const { return m_file != nullptr; }
    uint32_t read(void* buffer, uint32_t length);
    bool write(const void* data, uint32_t length);
    bool seek(int32_t offset);

protected:
    std::FILE* m_file = nullptr;
};

class PStreamReaderFile : public PStreamReader, private PStreamFileMacOSX {
public:
    PStreamReaderFile() = default;
    explicit PStreamReaderFile(const char* path);
    ~PStreamReaderFile() override;
    static PStreamReaderFile* Create(const char* path);
    using PStreamReader::read;

    bool close() override;
    bool isOpen() const override;
    bool open(const char* path) override;
    bool reopen() override;
    uint32_t readBytes(void* buffer, uint32_t length) override;
    uint32_t seekBytes(int32_t offset) override;
    uint64_t bytesRemaining() const override;
};

class PStreamReaderMemory : public PStreamReader {
public:
    PStreamReaderMemory(const void* data, uint32_t size);
    bool close() override;
    bool isOpen() const override { return m_data != nullptr; }
    bool open(const char*) override { return false; }
    bool reopen() override;
    uint32_t readBytes(void* buffer, uint32_t length) override;
    uint32_t seekBytes(int32_t offset) override;

private:
    const uint8_t* m_data;
    uint32_t m_dataSize;
};

class PStreamWriterFile : public PStreamWriter, private PStreamFileMacOSX {
public:
    explicit PStreamWriterFile(const char* path);
    ~PStreamWriterFile() override;
    static PStreamWriterFile* Create(const char* path);
    using PStreamWriter::write;

    bool close() override;
    bool isOpen() const override;
    bool open(const char* path) override;
    bool reopen() override;
    bool writeBytes(const void* data, uint32_t length) override;
};

}  // namespace Kavex::PSerialization
