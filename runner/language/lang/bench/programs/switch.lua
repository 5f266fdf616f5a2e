-- A machine of five states as an if-chain, 3,000,000 steps (state 3 goes on
-- with the statements of state 4, as the switch falls through).
local state, s = 0, 0
for i = 0, 3000000 - 1 do
    if state == 0 then
        s = s + 1; state = 1
    elseif state == 1 then
        s = s + i % 7; state = 2
    elseif state == 2 then
        s = s - 2
        if s > 1000 then state = 4 else state = 3 end
    elseif state == 3 then
        s = s + 3; s = s - 1; state = 0
    elseif state == 4 then
        s = s - 1; state = 0
    end
end
print(string.format("real %.17g", s))
