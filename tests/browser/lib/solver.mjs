// The moves to a drawn puzzle's target (duels draw theirs): a depth-first search over the moves
// every rule reading allows (a difference that stays positive, an exact division): the shortest
// exact way if there is one, else the closest value found. Each move is [a, op, b, result].
export function solveNumbers(numbers, target, maxMoves = 5) {
  // The shortest exact way first: fewer rows to press, as a player would look for.
  for (let limit = 1; limit < maxMoves; limit++) {
    const r = searchNumbers(numbers, target, limit);
    if (r.distance === 0) return r;
  }
  return searchNumbers(numbers, target, maxMoves);
}

function searchNumbers(numbers, target, maxMoves) {
  let best = { distance: Infinity, moves: [] };
  for (const n of numbers) if (Math.abs(n - target) < best.distance) best = { distance: Math.abs(n - target), moves: [] };
  const seen = new Set();
  const moves = [];
  const limit = 2 ** 31 - 1;
  const search = (pool) => {
    if (best.distance === 0 || moves.length === maxMoves) return;
    const key = [...pool].sort((a, b) => a - b).join(',');
    if (seen.has(key)) return;
    seen.add(key);
    for (let i = 0; i < pool.length; i++)
      for (let j = 0; j < pool.length; j++) {
        if (i === j) continue;
        const a = pool[i];
        const b = pool[j];
        const results = [];
        if (i < j) results.push(['+', a + b], ['x', a * b]);
        if (a > b) results.push(['-', a - b]);
        if (b > 1 && a % b === 0) results.push(['/', a / b]);
        for (const [op, r] of results) {
          if (r > limit) continue;
          moves.push([a, op, b, r]);
          if (Math.abs(r - target) < best.distance) best = { distance: Math.abs(r - target), moves: [...moves] };
          if (best.distance === 0) return;
          search(pool.filter((_, k) => k !== i && k !== j).concat(r));
          if (best.distance === 0) return;
          moves.pop();
        }
      }
  };
  search(numbers);
  return best;
}
