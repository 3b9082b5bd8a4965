# Run after JUCE's LV2 helper has written the bundle's Turtle:
#   cmake -DBUNDLE=<bundle> -DURI=<plug-in URI> -DVERSION=<major.minor.micro> -DEXTRA=<our Turtle> -P Lv2Bundle.cmake
# JUCE writes the manifest and dsp.ttl anew at every build of the bundle; each step
# below checks whether it has been made already.
set (manifestFile "${BUNDLE}/manifest.ttl")
file (READ "${manifestFile}" manifest)

# LV2 hosts compare installed copies of a plug-in by the lv2:minorVersion and
# lv2:microVersion in each bundle's manifest, where hosts look for them; JUCE 7 writes
# them into dsp.ttl only. LV2 has no major version: the URI stands for it.
if (NOT manifest MATCHES "lv2:minorVersion")
    string (REPLACE "." ";" parts "${VERSION}")
    list (GET parts 1 minor)
    list (GET parts 2 micro)
    file (APPEND "${manifestFile}" "\n<${URI}>\n\tlv2:minorVersion ${minor} ;\n\tlv2:microVersion ${micro} .\n")
endif()

# Our own statements about the plug-in, in a file of their own that the manifest names.
get_filename_component (extraName "${EXTRA}" NAME)
file (COPY "${EXTRA}" DESTINATION "${BUNDLE}")

if (NOT manifest MATCHES "<${extraName}>")
    file (APPEND "${manifestFile}" "\n<${URI}>\n\trdfs:seeAlso <${extraName}> .\n")
endif()

# Without a maker's e-mail JUCE writes "foaf:mbox <>", which names dsp.ttl itself.
file (READ "${BUNDLE}/dsp.ttl" dsp)
string (REPLACE "\t\tfoaf:mbox <> ;\n" "" cleaned "${dsp}")

if (NOT cleaned STREQUAL dsp)
    file (WRITE "${BUNDLE}/dsp.ttl" "${cleaned}")
endif()
