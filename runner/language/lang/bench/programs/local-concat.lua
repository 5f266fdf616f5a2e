-- Building a local string of 60,000 characters two at a time.
local s = ""
for i = 0, 30000 - 1 do s = s .. "ab" end
print("string " .. s)
