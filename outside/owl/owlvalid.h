#pragma once
// Validators of edit-control texts (1251).
#include <bitset>
#include <string>

#include "owlwindow.h"

// A set of 1251 characters, written like "0-9A-Za-z" (ranges with '-').
class OWL_API TCharSet {
 public:
  TCharSet() = default;
  TCharSet(const char* spec);
  bool Has(char c) const { return Bits[uint8(c)]; }
  TCharSet& operator+=(char c) { Bits.set(uint8(c)); return *this; }
  TCharSet& operator+=(const TCharSet& other) { Bits |= other.Bits; return *this; }
  TCharSet& operator-=(char c) { Bits.reset(uint8(c)); return *this; }

 private:
  std::bitset<256> Bits;
};

enum TPicResult { prComplete, prIncomplete, prEmpty, prError, prSyntax, prAmbiguous, prIncompNoFill };

enum { voFill = 0x0001, voTransfer = 0x0002, voOnAppend = 0x0004, voReserved = 0x00F8 };

class OWL_API TValidator {
 public:
  TValidator() = default;
  virtual ~TValidator() = default;
  // Tells the user the text is not valid (a message box over the owner).
  virtual void Error(TWindow* owner);
  // While typing: may the text become valid? May complete it in place (str holds 256).
  virtual bool IsValidInput(char* str, bool suppressFill);
  // The finished text.
  virtual bool IsValid(const char* str);
  bool HasOption(int option) const { return (Options & option) != 0; }
  void SetOption(int option) { Options |= uint16(option); }
  void UnsetOption(int option) { Options &= uint16(~option); }
  uint16 Options = 0;
};

class OWL_API TFilterValidator : public TValidator {
 public:
  TFilterValidator(const TCharSet& validChars) : ValidChars(validChars) {}
  void Error(TWindow* owner) override;
  bool IsValidInput(char* str, bool suppressFill) override;
  bool IsValid(const char* str) override;

 protected:
  TCharSet ValidChars;
};

class OWL_API TRangeValidator : public TFilterValidator {
 public:
  TRangeValidator(long min, long max);
  void Error(TWindow* owner) override;
  bool IsValid(const char* str) override;
  long GetMin() const { return Min; }
  long GetMax() const { return Max; }

 protected:
  long Min, Max;
};

// Picture masks: '#' a digit, '?' a letter, '&' a letter made upper case, '!' any
// character made upper case, '@' any character, '*' repeats what follows ("*3#" three
// digits, "*#" any number), '[ ]' an optional part, '{ }' a group, ',' alternatives,
// ';' takes the next character literally; other characters stand for themselves (letters
// matched ignoring case) and are filled in when autoFill is on.
class OWL_API TPXPictureValidator : public TValidator {
 public:
  TPXPictureValidator(const char* picture, bool autoFill = false);
  void Error(TWindow* owner) override;
  bool IsValidInput(char* str, bool suppressFill) override;
  bool IsValid(const char* str) override;
  // Checks (and with autoFill completes) the input in place; the buffer holds 256.
  virtual TPicResult Picture(char* input, bool autoFill = false);
  bool SyntaxCheck() const;
  const std::string& GetPic() const { return Pic; }

 protected:
  std::string Pic;
};
