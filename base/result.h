#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace pexor {

// The picture formats, named by the picture table above this folder. A fault
// records the format whose bytes it was found in; below the pictures it is
// always the format of none.
enum class PictureFormat;

// Why something was not made or done. Callers branch on the kind; people
// read the message that comes with it.
enum class FaultKind {
    NotAPicture,  // bytes of no format we read, or a signature missing
    Unsupported,  // a variant of the format we don't decode
    TooLarge,     // beyond a size cap (a picture's, a file's, an icon's)
    Truncated,    // the data ends before the picture it promises
    Corrupt,      // values that make no sense for the format
    OutOfMemory,  // the system could not give the memory the work needs
    // A file's faults, found before or while its bytes are read or written.
    Missing,       // no such file, or a folder on its path is missing
    NoPermission,  // the file, or a folder on its path, may not be read
    CannotOpen,    // opening failed otherwise (a loop of links, a name too long, ...)
    Folder,        // a folder, not a file
    NotRegular,    // a FIFO, a socket or a device, which might never end
    ReadError,     // reading failed, or memory ran out while it did
    WriteError,    // writing or replacing a file failed
    Usage,         // a command line that asks for what can't be done
};

// A fault: its kind, the picture format whose bytes it was found in, and a
// short message that leaves the format out ("pixel data cut short").
// decodePicture sets the format from the format table's row that decoded; a
// decoder never names its own. The printed form (faultText) is the picture
// table's, which knows the formats' names.
struct Fault {
    FaultKind kind = FaultKind::Corrupt;
    std::string message;
    PictureFormat format{};
};

// Either a value or the fault that kept it from being made: what every
// function that can fail returns, from the decoders up to the messages
// people read. Result<void> is a check: nothing, or the fault it found.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Fault fault) : state_(std::in_place_index<1>, std::move(fault)) {}
    // Anything a T is made of (a buffer for a Result<ByteBuffer>, a derived
    // pointer for a Result<std::shared_ptr<const Picture>>).
    template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Fault> &&
             !std::is_same_v<std::decay_t<U>, Result>) Result(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}

    bool ok() const { return state_.index() == 0; }

    // The value; only when ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The fault; only when not ok().
    Fault& fault() & { return std::get<1>(state_); }
    const Fault& fault() const& { return std::get<1>(state_); }
    Fault&& fault() && { return std::get<1>(std::move(state_)); }

    // The value moved out; only when ok().
    T take() { return std::move(std::get<0>(state_)); }

private:
    std::variant<T, Fault> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Fault fault) : fault_(std::move(fault)), failed_(true) {}

    bool ok() const { return !failed_; }
    void value() const {}
    void take() const {}

    Fault& fault() & { return fault_; }
    const Fault& fault() const& { return fault_; }
    Fault&& fault() && { return std::move(fault_); }

private:
    Fault fault_;
    bool failed_ = false;
};

// A check: nothing, or the fault it found.
using Check = Result<void>;

}  // namespace pexor

// The value of a Result, or its fault returned from the function it is used
// in (which returns a Result of any type, or anything a Fault converts to):
//     const Header header = PEXOR_TRY(readHeader(bytes));
//     PEXOR_TRY(checkSides(sides));
// A GNU statement expression, as GCC and Clang both have; __extension__ keeps
// -Wpedantic quiet about it.
#define PEXOR_TRY(expression)                                           \
    __extension__({                                                     \
        auto&& pexorResult_ = (expression);                             \
        if (!pexorResult_.ok()) return std::move(pexorResult_).fault(); \
        pexorResult_.take();                                            \
    })
