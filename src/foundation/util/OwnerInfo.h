#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <QStringList>

#include <optional>

// The name and e-mail address of the person who uses the computer, found
// without asking, so that forms can be filled in advance. Nothing is cached,
// shown or logged; every call repeats the whole search.
namespace krax::foundation::GlobalMethods {

// Exactly two texts: the name, then the e-mail address; either may be empty.
QStringList GetUserInfo();
// The first of: the owner's card in the address book database; the account's
// full name (platform::SystemInformation::UserName). Empty when neither gives one.
QString GetUserNameWithoutApproval();
// The first address of the owner's card in the address book database; empty
// when there is none.
QString GetUserEMailWithoutApproval();

} // namespace krax::foundation::GlobalMethods

// The sources behind those lookups, one by one.
//
// The address book database is an SQLite file with a card table
// ZABCDRECORD (Z_PK the key; ZSOURCEWHERECONTACTISME 1 on the owner's card;
// ZFIRSTNAME, ZLASTNAME, ZORGANIZATION; ZDISPLAYFLAGS 1 for a card shown as a
// company) and an address table ZABCDEMAILADDRESS (ZOWNER the card's key,
// ZADDRESS). It is opened read-only and never created. Linux has no such
// book, so the live lookup has no database to read.
namespace krax::foundation::OwnerInfo {

// The address book database of the running system: none here.
std::optional<platform::FolderItem> AddressBookDatabase();

// The name on the first owner's card that gives one: a company card's
// organisation, else a person's first and last names joined by a blank (only
// the non-empty ones). Cards that give none are passed over. Empty when the
// file is missing, not a database of that form, or no card gives a name.
QString NameFromAddressBook(const std::optional<platform::FolderItem>& database);

// The first non-empty address of the owner's cards, in the order the
// database gives them. Empty when there is none.
QString EMailFromAddressBook(const std::optional<platform::FolderItem>& database);

} // namespace krax::foundation::OwnerInfo
