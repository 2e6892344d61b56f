"""The rule every distribution channel id obeys, wherever a copy of setup.exe carries it.

The installer reads an id from the resource marker, where it is padded with "#" and the marker's
fields are separated by ":", and from the stamp in the signature; both are held to this one rule
so an id means the same wherever it was written.
"""
import re

# The unstamped marker's id field, which an id may neither equal nor outgrow.
PLACEHOLDER = b"c121764ed09c"
ID_LENGTH = len(PLACEHOLDER)


class StampError(Exception):
    pass


def check_channel(channel):
    if not channel:
        raise StampError("the channel id is empty")
    if len(channel) > ID_LENGTH:
        raise StampError(f"the channel id {channel!r} is longer than {ID_LENGTH} characters")
    for c in channel:
        if c in ":#":
            raise StampError(f"the channel id {channel!r} holds {c!r}, which the marker reserves")
        # Printable ASCII only: the installer reads the id through the ANSI code page, and a
        # control character or a NUL would cut or garble it.
        if not ("!" <= c <= "~"):
            raise StampError(f"the channel id {channel!r} holds {c!r}: only printable ASCII characters are allowed")
    if channel.encode("ascii") == PLACEHOLDER:
        raise StampError("the channel id is the placeholder itself, which reads as unstamped")


def file_name_safe(channel):
    """The id with every character that is unsafe in a file name replaced by "_"."""
    return re.sub(r"[^A-Za-z0-9._-]", "_", channel)
